/*
 * Tests the engine's typed call layer over a scripted dispatch. InvokeMember and the Call helpers
 * check each call against the member table row for its object kind before reaching the server.
 * They pack arguments by the row's parameter types, convert results to the asked type and wrap
 * returned objects in handles of the row's result kind. Server exceptions become WordError, and
 * call failures become CallError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/errors.h"
#include "engine/word_members.h"
#include "engine/word_object.h"

namespace {

using automation::InvokeKind;
using automation::Variant;
using automation::VarType;
using engine::CallError;
using engine::Member;
using engine::ObjectKind;
using engine::ParamType;
using engine::ResultType;
using engine::WordError;
using engine::WordObject;

// Answers every call with one scripted value or failure and remembers the arguments.
class Scripted : public automation::Dispatch {
 public:
  // Returned by every Invoke, whatever member is called.
  Variant answer;
  int calls = 0;
  // Arguments of the latest call, kept so tests can check how they were packed.
  std::vector<Variant> lastArgs;
  // When set, runs before the answer is returned, so it can throw to stand for a failing server.
  std::function<void()> fail;
  // The dispatch id and invoke kind are ignored, and the arguments are recorded before fail runs.
  Variant Invoke(std::int32_t, InvokeKind, std::span<const Variant> args) override {
    ++calls;
    lastArgs.assign(args.begin(), args.end());
    if (fail)
      fail();
    return answer;
  }
};

struct CallTest : ::testing::Test {
  std::shared_ptr<Scripted> server = std::make_shared<Scripted>();
  // Wraps the one shared server in a handle of any kind, so a test can choose which row kind a
  // call is checked against.
  WordObject Of(ObjectKind kind) { return WordObject(server, kind); }
};

TEST_F(CallTest, RefusesCallsThatMatchNoRowWithoutReachingTheServer) {
  const ParamType i4[] = {ParamType::I4};
  const ParamType ref2[] = {ParamType::ValueRef, ParamType::ValueRef};
  const Variant one[] = {Variant::I4(1)};
  const Variant text[] = {Variant::String(L"1")};
  const Variant byRef[] = {Variant::I4(1).ByRef()};
  const std::int32_t statistics = automation::word::Row(Member::RangeStatistics).dispid;
  const std::int32_t start = automation::word::Row(Member::RangeStart).dispid;
  const std::int32_t tables = automation::word::Row(Member::RangeTables).dispid;
  // Used as a dispatch id that no row of the table has.
  constexpr std::int32_t kNoMember = 999;
  struct Case {
    const char* what;
    ObjectKind target;
    std::int32_t dispid;
    InvokeKind kind;
    ResultType result;
    std::span<const ParamType> params;
    std::span<const Variant> args;
  };
  // Each case breaks one part of an otherwise valid call: the object kind, the member, the invoke
  // kind, the result or parameter types, the argument count or an argument's type.
  const Case cases[] = {
      {"member of another object", ObjectKind::Selection, statistics, InvokeKind::Method,
       ResultType::I4, i4, one},
      {"unknown member",
       ObjectKind::Range,
       kNoMember,
       InvokeKind::Method,
       ResultType::None,
       {},
       {}},
      {"get called as method",
       ObjectKind::Range,
       start,
       InvokeKind::Method,
       ResultType::I4,
       {},
       {}},
      {"member the engine does not call",
       ObjectKind::Range,
       tables,
       InvokeKind::PropertyGet,
       ResultType::Object,
       {},
       {}},
      {"result type", ObjectKind::Range, statistics, InvokeKind::Method, ResultType::Value, i4,
       one},
      {"parameter types", ObjectKind::Range, statistics, InvokeKind::Method, ResultType::I4, ref2,
       one},
      {"argument count", ObjectKind::Range, statistics, InvokeKind::Method, ResultType::I4, i4, {}},
      {"text for an integer", ObjectKind::Range, statistics, InvokeKind::Method, ResultType::I4, i4,
       text},
      {"integer by reference for a value", ObjectKind::Range, statistics, InvokeKind::Method,
       ResultType::I4, i4, byRef},
      {"handle without kind", ObjectKind::None, statistics, InvokeKind::Method, ResultType::I4, i4,
       one},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(engine::InvokeMember(Of(c.target), c.dispid, c.kind, c.result, c.params, c.args),
                 CallError)
        << c.what;
  }
  // The helpers fail the same way: one asks for an object from a member that gives an integer, the
  // other breaks its row's types.
  EXPECT_THROW(engine::CallObject(Member::RangeStatistics, Of(ObjectKind::Range), {Variant::I4(2)}),
               CallError);
  EXPECT_THROW(
      engine::CallI4(Member::ApplicationSetVisible, Of(ObjectKind::Application), {Variant::I4(0)}),
      CallError);
  // Every refusal happens before the server is reached.
  EXPECT_EQ(server->calls, 0);
}

TEST_F(CallTest, PacksArgumentsByTheirParameterTypes) {
  // Quit's three arguments show the three packings: false as a by-reference I2, omitted as an
  // Error value and an integer by reference.
  engine::Call(Member::ApplicationQuit, Of(ObjectKind::Application),
               {engine::ArgFalse, engine::ArgOmitted, Variant::I4(7)});
  ASSERT_EQ(server->lastArgs.size(), 3u);
  EXPECT_EQ(server->lastArgs[0].type, VarType::I2);
  EXPECT_EQ(server->lastArgs[0].integer, 0);
  EXPECT_TRUE(server->lastArgs[0].byRef);
  EXPECT_EQ(server->lastArgs[1].type, VarType::Error);
  EXPECT_EQ(server->lastArgs[1].integer, 0x80020004);
  EXPECT_TRUE(server->lastArgs[2].byRef);  // an integer built on the spot, passed by reference

  // A bool parameter is passed as a Bool by value, unlike the I2 flags.
  engine::Call(Member::ApplicationSetVisible, Of(ObjectKind::Application), {Variant::Bool(false)});
  EXPECT_EQ(server->lastArgs[0].type, VarType::Bool);
  EXPECT_FALSE(server->lastArgs[0].byRef);

  EXPECT_EQ(engine::ArgTrue.type, VarType::I2);
  EXPECT_EQ(engine::ArgTrue.integer, 1);
  EXPECT_TRUE(engine::ArgTrue.byRef);
  EXPECT_TRUE(engine::ArgOmitted.IsOmitted());
}

TEST_F(CallTest, ConvertsResultsAndWrapsObjectsOfTheRowsKind) {
  // A true Bool read as I4 becomes -1, and an I2 widens to the same number.
  server->answer = Variant::Bool(true);
  EXPECT_EQ(engine::CallI4(Member::ParagraphsFormatFlag, Of(ObjectKind::Paragraphs)), -1);
  server->answer = Variant::I2(3);
  EXPECT_EQ(engine::CallI4(Member::RangeStart, Of(ObjectKind::Range)), 3);
  server->answer = Variant::String(L"text");
  EXPECT_EQ(engine::CallString(Member::RangeText, Of(ObjectKind::Range)), L"text");
  // The answer is still the text, and text does not convert to an integer.
  EXPECT_THROW(engine::CallI4(Member::RangeStart, Of(ObjectKind::Range)), CallError);

  auto child = std::make_shared<Scripted>();
  server->answer = Variant::Object(child);
  WordObject sentences = engine::CallObject(Member::RangeSentences, Of(ObjectKind::Range));
  EXPECT_EQ(sentences.Dispatch(), child);
  // The handle's kind comes from the row's result kind, not from the returned object.
  EXPECT_EQ(sentences.Kind(), ObjectKind::Sentences);
  WordObject copy = sentences;  // a copy holds its own reference
  sentences.Release();
  EXPECT_EQ(copy.Dispatch(), child);

  // No object is an empty handle, not an error; calling on it is an error.
  server->answer = Variant::Empty();
  WordObject next = engine::CallObject(Member::RangeNext, Of(ObjectKind::Range),
                                       {Variant::I4(3), Variant::I4(1)});
  EXPECT_TRUE(next.Empty());
  EXPECT_EQ(next.Kind(), ObjectKind::Range);
  // The empty handle is refused before any call is made, so the count stays the same.
  int before = server->calls;
  EXPECT_THROW(engine::CallI4(Member::RangeStart, next), CallError);
  EXPECT_EQ(server->calls, before);

  // A value holding an object becomes a handle of the row's kind.
  server->answer = Variant::Object(child);
  Variant item = engine::CallValue(Member::PropertiesItem, Of(ObjectKind::DocumentProperties),
                                   {Variant::I4(12)});
  // A value from a value-typed member is wrapped with the kind taken from its row.
  WordObject property =
      engine::ObjectFromValue(item, automation::word::Row(Member::PropertiesItem).resultKind);
  EXPECT_EQ(property.Kind(), ObjectKind::DocumentProperty);
  EXPECT_FALSE(property.Empty());
}

TEST_F(CallTest, MapsServerFailuresToTheTwoErrorsWithTextsCut) {
  std::wstring longText(300, L'x');
  // Text of 300 characters comes back in the WordError cut to 254.
  server->fail = [&] { throw automation::ServerException(longText); };
  try {
    engine::Call(Member::RangeWholeStory, Of(ObjectKind::Range));
    ADD_FAILURE();
  } catch (const WordError& e) {
    EXPECT_EQ(e.Text(), std::wstring(254, L'x'));
  }
  // A call failure keeps its code, and its text is the system message for that code.
  server->fail = [] { throw automation::CallFailure(automation::codes::kMemberNotFound); };
  try {
    engine::Call(Member::RangeWholeStory, Of(ObjectKind::Range));
    ADD_FAILURE();
  } catch (const CallError& e) {
    EXPECT_EQ(e.Code(), automation::codes::kMemberNotFound);
    EXPECT_EQ(e.Text(), automation::SystemMessage(automation::codes::kMemberNotFound));
  }
}

}  // namespace
