/*
 * InvokeMember is the one path by which calls reach Word: it finds the member table row for the
 * target's kind, dispid and invoke kind, checks the result and parameter types and each argument
 * against it, invokes through the target's dispatch pointer, and converts the result to the
 * requested form. A server exception becomes a WordError carrying Word's description; any other
 * failure becomes a CallError with its code, and a code meaning the server is gone also sets a
 * per-thread flag that TakeServerGoneSeen reads and clears.
 */
#include "engine/word_object.h"

#include <string>
#include <utility>
#include <vector>

#include "automation/errors.h"

namespace engine {

using automation::Variant;
using automation::VarType;

// Both are 16-bit and by reference, so ArgumentFits accepts them only for ValueRef parameters.
const Variant ArgTrue = Variant::I2(1).ByRef();
const Variant ArgFalse = Variant::I2(0).ByRef();
// Not by reference, so it fits Value and ValueRef parameters but never I4 or Bool.
const Variant ArgOmitted = Variant::ErrorCode(automation::kParamNotFound);

namespace {

constexpr std::uint32_t kInvalidPointer = 0x80004003u;  // E_POINTER

// Each worker has its own engine and server.
thread_local bool serverGoneSeen = false;

std::wstring Describe(ObjectKind object, std::int32_t dispid, automation::InvokeKind kind) {
  return std::wstring(ObjectKindName(object)) + L" member " + std::to_wstring(dispid) + L" (kind " +
         std::to_wstring(static_cast<int>(kind)) + L")";
}

[[noreturn]] void Mismatch(const std::wstring& call, std::wstring_view what) {
  throw CallError(automation::codes::kBadParamCount,
                  L"Call does not match the member table: " + call + L": " + std::wstring(what));
}

bool ArgumentFits(ParamType type, const Variant& arg) {
  switch (type) {
    case ParamType::I4:
      return arg.type == VarType::I4 && !arg.byRef;
    case ParamType::Bool:
      return arg.type == VarType::Bool && !arg.byRef;
    case ParamType::Value:
      return !arg.byRef;
    case ParamType::ValueRef:
      return true;
  }
  return false;
}

// The result as the caller expects it, converted the way the automation client converts.
WordResult Convert(Variant value, ResultType result, ObjectKind resultKind) {
  WordResult out;
  switch (result) {
    case ResultType::None:
      break;
    case ResultType::I4:
      switch (value.type) {
        // An empty result reads as 0.
        case VarType::Empty:
          break;
        case VarType::I2:
        case VarType::I4:
        case VarType::UI1:
        case VarType::Bool:
          out.integer = static_cast<std::int32_t>(value.integer);
          break;
        default:
          throw CallError(automation::codes::kTypeMismatch,
                          automation::SystemMessage(automation::codes::kTypeMismatch));
      }
      break;
    case ResultType::String:
      if (value.type == VarType::String)
        out.text = std::move(value.text);
      else if (value.type != VarType::Empty)
        throw CallError(automation::codes::kTypeMismatch,
                        automation::SystemMessage(automation::codes::kTypeMismatch));
      break;
    case ResultType::Object:
      // The handle takes the row's result kind, not one the caller chose.
      if (value.type == VarType::Object)
        out.object = WordObject(std::move(value.object), resultKind);
      else if (value.type == VarType::Empty || value.type == VarType::Null)
        out.object = WordObject(resultKind);
      else
        throw CallError(automation::codes::kTypeMismatch,
                        automation::SystemMessage(automation::codes::kTypeMismatch));
      break;
    case ResultType::Value:
      out.value = std::move(value);
      break;
  }
  return out;
}

}  // namespace

bool TakeServerGoneSeen() {
  // Returns the flag and resets it in one step, so a flag set by one failure is reported only
  // once.
  return std::exchange(serverGoneSeen, false);
}

WordResult InvokeMember(const WordObject& target, std::int32_t dispid, automation::InvokeKind kind,
                        ResultType result, std::span<const ParamType> params,
                        std::span<const Variant> args) {
  std::wstring call = Describe(target.Kind(), dispid, kind);
  const automation::word::MemberRow* row = automation::word::FindRow(target.Kind(), dispid, kind);
  if (row == nullptr || !row->engineCalls)
    Mismatch(call, L"no such row");
  if (row->result != result)
    Mismatch(call, L"result type");
  auto expected = row->params.Span();
  if (params.size() != expected.size() ||
      !std::equal(params.begin(), params.end(), expected.begin()))
    Mismatch(call, L"parameter types");
  if (args.size() != params.size())
    Mismatch(call, L"number of arguments");
  // A copy, so the caller's arguments, shared constants included, keep their own byRef.
  std::vector<Variant> packed(args.begin(), args.end());
  for (std::size_t i = 0; i < packed.size(); ++i) {
    if (!ArgumentFits(params[i], packed[i]))
      Mismatch(call, L"argument " + std::to_wstring(i + 1));
    // byRef is then forced to the row's choice: a plain I4 sent to a ValueRef slot goes by
    // reference.
    packed[i].byRef = params[i] == ParamType::ValueRef;
  }
  // Checked after the table checks, so a mismatched call on an empty handle reports the mismatch.
  if (target.Empty())
    throw CallError(kInvalidPointer, L"Invalid pointer\r\n");

  Variant value;
  try {
    value = target.Dispatch()->Invoke(dispid, kind, packed);
  } catch (const automation::ServerException& e) {
    throw WordError(e.Description());
  } catch (const automation::CallFailure& e) {
    // Only failure codes set the flag; a server exception leaves it untouched.
    if (automation::MeansServerGone(e.Code()))
      serverGoneSeen = true;
    throw CallError(e.Code(), e.Text());
  }
  return Convert(std::move(value), result, row->resultKind);
}

}  // namespace engine
