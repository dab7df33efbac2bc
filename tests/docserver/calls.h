#pragma once
// Short calls on the built-in server's objects for the tests, by member name: each call takes
// its number and kind of invocation from the member's row, as the engine's calls do.

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/variant.h"
#include "automation/word_constants.h"
#include "automation/word_members.h"
#include "docserver/server.h"

namespace docserver::test {

using automation::DispatchPtr;
using automation::InvokeKind;
using automation::Variant;
using automation::word::Member;
namespace word = automation::word;

inline Variant Omitted() {
  return Variant::ErrorCode(automation::kParamNotFound).ByRef();
}

inline Variant CallWith(const DispatchPtr& o, Member member, std::span<const Variant> args) {
  const automation::word::MemberRow& row = automation::word::Row(member);
  return o->Invoke(row.dispid, row.kind, args);
}
inline Variant Call(const DispatchPtr& o, Member member, std::initializer_list<Variant> args = {}) {
  return CallWith(o, member, std::span(args.begin(), args.size()));
}
inline DispatchPtr Obj(const DispatchPtr& o, Member member,
                       std::initializer_list<Variant> args = {}) {
  return Call(o, member, args).object;
}
inline int Int(const DispatchPtr& o, Member member, std::initializer_list<Variant> args = {}) {
  return static_cast<int>(Call(o, member, args).integer);
}
inline std::wstring Text(const DispatchPtr& range) {
  return Call(range, Member::RangeText).text;
}

// Opens a document the way the readers and exports do: path, confirm, read-only, 13 omitted.
inline DispatchPtr Open(const DispatchPtr& app, const std::wstring& path, bool readOnly = true) {
  std::vector<Variant> args{Variant::String(path).ByRef(), Omitted(),
                            readOnly ? Variant::I2(1).ByRef() : Omitted()};
  while (args.size() < 16)
    args.push_back(Omitted());
  return CallWith(Obj(app, Member::ApplicationDocuments), Member::DocumentsOpen, args).object;
}

inline int PageCount(const DispatchPtr& doc) {
  return Int(doc, Member::DocumentStatistics,
             {Variant::I4(word::kStatisticPages), Variant::I2(0).ByRef()});
}

inline void SaveAs(const DispatchPtr& doc, const std::wstring& path, int format) {
  std::vector<Variant> args{Variant::String(path).ByRef(), Variant::I4(format).ByRef()};
  while (args.size() < 16)
    args.push_back(Omitted());
  CallWith(doc, Member::DocumentSaveAs, args);
}

// Closes without saving.
inline void Close(const DispatchPtr& doc) {
  Call(doc, Member::DocumentClose, {Variant::I4(0).ByRef(), Omitted(), Omitted()});
}

}  // namespace docserver::test
