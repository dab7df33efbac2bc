// The server side of the bridge met by the client side, in one process: what a member receives
// and what the caller gets back must be what an in-process call gives. Also the retrying of
// calls a busy server refuses.

#include "automation/com/served_dispatch.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/com/apartment.h"
#include "automation/com/busy_retry.h"
#include "automation/com/com_dispatch.h"
#include "automation/errors.h"

namespace {

using automation::CallFailure;
using automation::DispatchPtr;
using automation::InvokeKind;
using automation::ServerException;
using automation::Variant;
using automation::VarType;

// The two refusal codes a busy server answers with; the Recorder throws them as CallFailure codes,
// and the first test below expects both to be retried.
constexpr std::uint32_t kRejected = 0x80010001u;    // RPC_E_CALL_REJECTED
constexpr std::uint32_t kRetryLater = 0x8001010Au;  // RPC_E_SERVERCALL_RETRYLATER

// One call as the served object saw it; the arguments are copied out of the span, so the record
// outlives the call.
struct Received {
  std::int32_t dispid;
  InvokeKind kind;
  std::vector<Variant> args;
};

// An automation object as the built-in server has them: members by DISPID, failures thrown.
class Recorder final : public automation::Dispatch {
 public:
  // log_ is a reference, and children made by DISPID 2 get the same log, so the calls of every
  // object in a test land in one vector, in the order they were made.
  explicit Recorder(std::vector<Received>& log) : log_(log) {}
  // Calls 1..refusals fail with these codes in turn, as a busy server refuses them.
  std::vector<std::uint32_t> refusals;

  // Refusals come first: while calls_ is below refusals.size(), each call throws the next code and
  // is not logged, and only later calls reach the switch. With three refusals, the fourth call is
  // the first one logged.
  Variant Invoke(std::int32_t dispid, InvokeKind kind, std::span<const Variant> args) override {
    if (!refusals.empty() && calls_ < refusals.size())
      throw CallFailure(refusals[calls_++]);
    log_.push_back({dispid, kind, {args.begin(), args.end()}});
    switch (dispid) {
      case 1:  // the first argument back
        // Echoing the first argument lets a test compare what went in with what came back through
        // both sides of the bridge.
        return args.empty() ? Variant::Empty() : args[0];
      case 2:  // a child object
        // The child shares log_ but starts with no refusals, so it never refuses a call.
        return Variant::Object(std::make_shared<Recorder>(log_));
      case 3:
        throw ServerException(L"文档 is locked.");
      case 4:
        throw CallFailure(automation::codes::kBadIndex);
      case 5:
        // Not an automation failure; the failure test expects the caller to see it as
        // E_UNEXPECTED.
        throw std::runtime_error("not an automation failure");
      default:
        // Any other DISPID, such as 9 in the failure test, is an unknown member.
        throw CallFailure(automation::codes::kMemberNotFound);
    }
  }

 private:
  std::vector<Received>& log_;
  // Counts only refused calls, because it is incremented only where a refusal is thrown.
  std::size_t calls_ = 0;
};

// One Recorder served through the bridge and reached by a ComDispatch client; the hooks count the
// served objects alive, so each test can check when they go.
class ServedObject : public ::testing::Test {
 protected:
  ServedObject() {
    auto hooks = std::make_shared<automation::com::ServedObjectHooks>();
    // live goes up when a served object is made and down when one goes; the lambdas capture this,
    // so the count must reach zero before the fixture is destroyed.
    hooks->made = [this] { ++live; };
    hooks->gone = [this] { --live; };
    recorder = std::make_shared<Recorder>(log);
    // The client takes over the one reference Serve gives.
    client =
        std::make_shared<automation::com::ComDispatch>(automation::com::Serve(recorder, hooks));
  }
  // Dropping the client releases the last reference to the top-level served object, so live must
  // be back at 0 here; a reference a test kept by mistake shows up as a failure.
  ~ServedObject() override {
    client.reset();
    EXPECT_EQ(live, 0);
  }

  // Declared first, so it is built before, and destroyed after, every COM object the later members
  // hold, since members are destroyed in reverse order.
  automation::com::Apartment apartment;
  int live = 0;
  std::vector<Received> log;
  std::shared_ptr<Recorder> recorder;
  DispatchPtr client;
};

TEST_F(ServedObject, ArgumentsArriveInDeclarationOrderWithTheirShapes) {
  const Variant omitted = Variant::ErrorCode(automation::kParamNotFound);
  // The length is given explicitly, so the embedded NUL stays in the string and the text must
  // cross by its length rather than stop at the NUL.
  const Variant args[] = {Variant::String(std::wstring(L"C:\\文档\\a\0b.docx", 15)).ByRef(),
                          Variant::I2(0).ByRef(),
                          omitted.ByRef(),
                          Variant::I4(-7),
                          Variant::Bool(true),
                          Variant::Date(41703.5)};
  // DISPID 1 echoes args[0], so the reply carries the by-reference string back to the caller.
  Variant back = client->Invoke(1, InvokeKind::Method, args);
  ASSERT_EQ(log.size(), 1u);
  const Received& call = log[0];
  EXPECT_EQ(call.dispid, 1);
  EXPECT_EQ(call.kind, InvokeKind::Method);
  ASSERT_EQ(call.args.size(), std::size(args));
  for (std::size_t i = 0; i < std::size(args); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(call.args[i].type, args[i].type);
    EXPECT_EQ(call.args[i].integer, args[i].integer);
    EXPECT_EQ(call.args[i].real, args[i].real);
    EXPECT_EQ(call.args[i].text, args[i].text);
    // An omitted argument always travels by value: the server must see it as "not given".
    EXPECT_EQ(call.args[i].byRef, args[i].byRef && !args[i].IsOmitted());
  }
  // Index 2 is the omitted marker, which must still read as omitted after the crossing.
  EXPECT_TRUE(call.args[2].IsOmitted());
  EXPECT_EQ(back.type, VarType::String);
  EXPECT_EQ(back.text, args[0].text);
  // The echoed value comes back by value, although it went in by reference.
  EXPECT_FALSE(back.byRef);
}

// The same member is called with each of the four kinds; for PropertyPut, the put value must reach
// the member as its one argument.
TEST_F(ServedObject, KindsAndThePutValueArriveAsCalled) {
  for (InvokeKind kind : {InvokeKind::Method, InvokeKind::PropertyGet, InvokeKind::MethodOrGet,
                          InvokeKind::PropertyPut}) {
    const Variant value[] = {Variant::I4(3)};
    // The return value is ignored; log.back() is this call's record, because each call that is not
    // refused appends exactly one.
    client->Invoke(1, kind, value);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().kind, kind);
    ASSERT_EQ(log.back().args.size(), 1u);
    EXPECT_EQ(log.back().args[0].integer, 3);
  }
}

// Each object a member returns is served in its own right: live counts the top-level object plus
// each child and grandchild still referenced.
TEST_F(ServedObject, ReturnedObjectsAreServedAndGoWithTheirLastReference) {
  Variant child = client->Invoke(2, InvokeKind::PropertyGet, {});
  ASSERT_EQ(child.type, VarType::Object);
  ASSERT_NE(child.object, nullptr);
  // 2 is the top-level object plus the child.
  EXPECT_EQ(live, 2);
  const Variant args[] = {Variant::I4(42)};
  EXPECT_EQ(child.object->Invoke(1, InvokeKind::Method, args).integer, 42);
  // The child's DISPID 2 makes a grandchild, served through the child's proxy.
  Variant grandchild = child.object->Invoke(2, InvokeKind::Method, {});
  EXPECT_EQ(live, 3);
  // Clearing both Variants drops the last references to the child and the grandchild, which leaves
  // only the top-level object; the destructor then checks that it goes too.
  child = Variant();
  grandchild = Variant();
  EXPECT_EQ(live, 1);
}

// DISPID 3 throws a ServerException; its description, non-ASCII text included, must reach the
// caller unchanged.
TEST_F(ServedObject, FailuresReachTheCallerAsInProcess) {
  try {
    client->Invoke(3, InvokeKind::Method, {});
    FAIL() << "no exception";
  } catch (const ServerException& e) {
    EXPECT_EQ(e.Description(), L"文档 is locked.");
  }
  // Each DISPID is paired with the code the caller must see; DISPID 9 has no case, so it falls to
  // the default.
  const std::pair<std::int32_t, std::uint32_t> failures[] = {
      {4, automation::codes::kBadIndex},
      {9, automation::codes::kMemberNotFound},
      {5, 0x8000FFFFu},  // E_UNEXPECTED: nothing else may unwind into COM
  };
  // ADD_FAILURE rather than FAIL, so the loop goes on to check the remaining entries.
  for (const auto& [dispid, code] : failures) {
    try {
      client->Invoke(dispid, InvokeKind::Method, {});
      ADD_FAILURE() << dispid << ": no failure";
    } catch (const CallFailure& e) {
      EXPECT_EQ(e.Code(), code) << dispid;
    }
  }
}

// First a server that refuses three times and then answers; then one that refuses for longer than
// the busy wait, so the client gives up with the last refusal.
TEST_F(ServedObject, RefusedCallsAreMadeAgainUntilTheBusyWaitEnds) {
  recorder->refusals = {kRejected, kRetryLater, kRejected};
  const Variant args[] = {Variant::I4(5)};
  // Refused calls are thrown before logging, so only the fourth try, which succeeds, is logged.
  EXPECT_EQ(client->Invoke(1, InvokeKind::Method, args).integer, 5);
  EXPECT_EQ(log.size(), 1u);  // carried out once, after three refusals

  // The busy wait is process-wide; it is saved here and put back after the call.
  const auto wait = automation::com::BusyWait();
  automation::com::SetBusyWait(std::chrono::milliseconds(400));
  // 1000 refusals is more than the client is expected to make within 400 ms, so the call must give
  // up and not succeed.
  recorder->refusals.assign(1000, kRetryLater);
  const auto start = std::chrono::steady_clock::now();
  try {
    client->Invoke(1, InvokeKind::Method, args);
    ADD_FAILURE() << "a server refusing every call answered";
  } catch (const CallFailure& e) {
    EXPECT_EQ(e.Code(), kRetryLater);
  }
  const auto took = std::chrono::steady_clock::now() - start;
  automation::com::SetBusyWait(wait);
  // At least the full wait, but under 3 s, so a retry that never ends shows up as a failure.
  EXPECT_GE(took, std::chrono::milliseconds(400));
  EXPECT_LT(took, std::chrono::seconds(3));
  // Still 1: none of the refused calls was carried out.
  EXPECT_EQ(log.size(), 1u);
}

// What the filter registered on the engine's thread answers COM about a refused call.
TEST(BusyRetry, TheMessageFilterRetriesRefusalsForTheBusyWait) {
  // The filter is registered per apartment, so the thread needs one before the filter is
  // registered and read back.
  automation::com::Apartment apartment;
  automation::com::RegisterBusyRetry();
  IMessageFilter* filter = nullptr;
  // Registering nullptr takes out the current filter and returns it with a reference, so this
  // reads back what RegisterBusyRetry installed; the test releases that reference later.
  ASSERT_TRUE(SUCCEEDED(CoRegisterMessageFilter(nullptr, &filter)));
  ASSERT_NE(filter, nullptr);
  // COM passes the time elapsed since the call in milliseconds, so the wait is compared in the
  // same unit.
  const auto wait = static_cast<DWORD>(automation::com::BusyWait().count());
  const DWORD pause = static_cast<DWORD>(automation::com::kBusyRetryPause.count());
  // While the elapsed time is under the wait, either refusal kind gets the pause, which COM takes
  // as the delay before it tries again.
  EXPECT_EQ(filter->RetryRejectedCall(nullptr, 0, SERVERCALL_RETRYLATER), pause);
  EXPECT_EQ(filter->RetryRejectedCall(nullptr, wait - 1, SERVERCALL_REJECTED), pause);
  // At exactly the wait, the filter returns -1, which tells COM to cancel the call; the caller
  // then sees the refusal.
  EXPECT_EQ(filter->RetryRejectedCall(nullptr, wait, SERVERCALL_RETRYLATER), DWORD(-1));
  // Incoming calls are always handled, never refused, by this filter.
  EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr),
            DWORD(SERVERCALL_ISHANDLED));
  // Put back for the revoke, which restores what was there before (no filter).
  IMessageFilter* none = nullptr;
  // Puts the filter back, so the revoke finds it in place; the slot must be empty, because the
  // read-back above took it out.
  ASSERT_TRUE(SUCCEEDED(CoRegisterMessageFilter(filter, &none)));
  EXPECT_EQ(none, nullptr);
  // Releases the reference the read-back returned.
  filter->Release();
  automation::com::RevokeBusyRetry();
  // After the revoke, no filter is registered, as before RegisterBusyRetry.
  ASSERT_TRUE(SUCCEEDED(CoRegisterMessageFilter(nullptr, &filter)));
  EXPECT_EQ(filter, nullptr);
}

}  // namespace
