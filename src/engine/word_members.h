#pragma once
// The engine's calls by member name: each names a row of the member table
// (automation/word_members.h) and goes through InvokeMember, which checks it against that row.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "automation/variant.h"
#include "automation/word_members.h"
#include "engine/word_object.h"

namespace engine {

using automation::word::Member;
// The values of Word's enumerations (automation/word_constants.h), as word::k...
namespace word = automation::word;

// Calls a named row on target through InvokeMember.
WordResult Call(Member id, const WordObject& target,
                std::initializer_list<automation::Variant> args = {});
WordResult CallWith(Member id, const WordObject& target, std::span<const automation::Variant> args);
WordObject CallObject(Member id, const WordObject& target,
                      std::initializer_list<automation::Variant> args = {});
std::int32_t CallI4(Member id, const WordObject& target,
                    std::initializer_list<automation::Variant> args = {});
std::wstring CallString(Member id, const WordObject& target,
                        std::initializer_list<automation::Variant> args = {});
automation::Variant CallValue(Member id, const WordObject& target,
                              std::initializer_list<automation::Variant> args = {});

// The object a value holds, as a handle of kind (empty when the value holds none).
WordObject ObjectFromValue(const automation::Variant& value, ObjectKind kind);

}  // namespace engine
