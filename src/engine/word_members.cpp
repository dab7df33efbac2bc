/*
 * Typed front ends over InvokeMember: each looks up the member's row in the member table and
 * passes its dispid, invoke kind, result and parameter types along with the caller's arguments.
 * Call and CallWith take whatever the row returns; CallObject, CallI4, CallString and CallValue
 * first require the row's result type to be theirs and then return the matching WordResult field.
 */
#include "engine/word_members.h"

#include "automation/errors.h"

namespace engine {

namespace {

using automation::word::Row;

WordResult CallRow(Member id, const WordObject& target, std::span<const automation::Variant> args,
                   ResultType expected) {
  const automation::word::MemberRow& row = Row(id);
  // So CallI4 on a member whose row returns a string fails here, before anything is sent to Word.
  if (row.result != expected)
    throw CallError(automation::codes::kTypeMismatch,
                    L"Result of a member used as the wrong type.\r\n");
  return InvokeMember(target, row.dispid, row.kind, row.result, row.params.Span(), args);
}

std::span<const automation::Variant> Span(std::initializer_list<automation::Variant> args) {
  return {args.begin(), args.size()};
}

}  // namespace

WordResult Call(Member id, const WordObject& target,
                std::initializer_list<automation::Variant> args) {
  return CallRow(id, target, Span(args), Row(id).result);
}

WordObject CallObject(Member id, const WordObject& target,
                      std::initializer_list<automation::Variant> args) {
  return CallRow(id, target, Span(args), ResultType::Object).object;
}

std::int32_t CallI4(Member id, const WordObject& target,
                    std::initializer_list<automation::Variant> args) {
  return CallRow(id, target, Span(args), ResultType::I4).integer;
}

std::wstring CallString(Member id, const WordObject& target,
                        std::initializer_list<automation::Variant> args) {
  return std::move(CallRow(id, target, Span(args), ResultType::String).text);
}

WordResult CallWith(Member id, const WordObject& target,
                    std::span<const automation::Variant> args) {
  return CallRow(id, target, args, Row(id).result);
}

automation::Variant CallValue(Member id, const WordObject& target,
                              std::initializer_list<automation::Variant> args) {
  return std::move(CallRow(id, target, Span(args), ResultType::Value).value);
}

WordObject ObjectFromValue(const automation::Variant& value, ObjectKind kind) {
  // A non-object value or a null object gives an empty handle of kind, which throws an
  // invalid-pointer CallError when called.
  if (value.type != automation::VarType::Object || value.object == nullptr)
    return WordObject(kind);
  return WordObject(value.object, kind);
}

}  // namespace engine
