// varnik-test-word.exe: a COM local server for the tests. It offers the built-in document
// server's "Word.Application" through IDispatch from a process of its own, as Word does, so
// that the engine's calls cross a real process boundary. Registered by the tests themselves;
// never shipped.
//
//   varnik-test-word.exe --clsid {GUID} [--log FILE] [--refuse N] [--reject N]
//                        [--exit-at-save MARKER]
//
//   --log FILE             appends what happens to FILE: "start", "refused", "quit", "exit",
//                          and as the process ends "member N" for each row N of the member
//                          table its clients called ("unmatched" for a call matching none)
//   --refuse N             refuses each server's first N calls as a busy Word does
//                          (RPC_E_CALL_REJECTED and RPC_E_SERVERCALL_RETRYLATER in turn)
//   --reject N             has COM reject each server's first N calls before they reach it,
//                          through the server's message filter ("rejected" in the log)
//   --exit-at-save MARKER  while the file MARKER exists: removes it and ends the process in
//                          the middle of the first SaveAs, as a Word the user closes mid-run
// COM adds -Embedding when it starts the server; the server ends when its clients let go of
// its last object, and after a minute without calls.

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "automation/com/served_dispatch.h"
#include "automation/dispatch.h"
#include "automation/errors.h"
#include "automation/word_members.h"
#include "docserver/server.h"

namespace {

using automation::DispatchPtr;
using automation::InvokeKind;
using automation::Variant;
using automation::word::Member;
using automation::word::ObjectKind;

constexpr UINT kIdleMs = 60'000;

struct Options {
  CLSID classId{};
  std::wstring log;
  int refuse = 0;
  int reject = 0;
  std::wstring exitMarker;
};

struct ServerState {
  Options options;
  DWORD mainThread = 0;
  int calls = 0;
  int rejected = 0;
  DWORD lastCall = GetTickCount();
  DWORD registration = 0;
  std::set<int> members;  // rows of the member table called
  int unmatched = 0;
};
ServerState server;

void Log(const char* what) {
  if (server.options.log.empty())
    return;
  HANDLE file =
      CreateFileW(server.options.log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  char line[96];
  int length = std::snprintf(line, sizeof line, "%s %lu\n", what, GetCurrentProcessId());
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(file);
}

void LogMembers() {
  for (int row : server.members)
    Log(("member " + std::to_string(row)).c_str());
  for (int i = 0; i < server.unmatched; ++i)
    Log("unmatched");
  server.members.clear();
  server.unmatched = 0;
}

void StopTakingClients() {
  if (server.registration != 0) {
    CoRevokeClassObject(server.registration);
    server.registration = 0;
  }
}

// Every object the server hands out, with the faults the command line asked for. Each knows
// which of Word's objects it is, to name the rows of the member table its calls match.
class Faulty final : public automation::Dispatch {
 public:
  Faulty(DispatchPtr inner, ObjectKind kind) : inner_(std::move(inner)), kind_(kind) {}

  Variant Invoke(std::int32_t dispid, InvokeKind kind, std::span<const Variant> args) override {
    server.lastCall = GetTickCount();
    if (server.calls < server.options.refuse) {
      Log("refused");
      // A refused call is not carried out: the client must make it again.
      throw automation::CallFailure(static_cast<std::uint32_t>(
          server.calls++ % 2 == 0 ? RPC_E_CALL_REJECTED : RPC_E_SERVERCALL_RETRYLATER));
    }
    ++server.calls;
    const automation::word::MemberRow* row = automation::word::FindRow(kind_, dispid, kind);
    if (row != nullptr)
      server.members.insert(static_cast<int>(row->id));
    else
      ++server.unmatched;
    auto is = [row](Member member) { return row != nullptr && row->id == member; };
    if (is(Member::DocumentSaveAs) && !server.options.exitMarker.empty()) {
      std::error_code error;
      if (std::filesystem::remove(server.options.exitMarker, error)) {
        Log("exit");
        LogMembers();
        ExitProcess(3);
      }
    }
    if (is(Member::ApplicationQuit)) {
      Log("quit");
      // Now, while the client waits for the call: after its last release it no longer does.
      LogMembers();
      // As Word: once quit, a new client gets a new server.
      StopTakingClients();
    }
    Variant result = inner_->Invoke(dispid, kind, args);
    if (result.type == automation::VarType::Object && result.object != nullptr)
      result.object = std::make_shared<Faulty>(std::move(result.object),
                                               row != nullptr ? row->resultKind : ObjectKind::None);
    return result;
  }

 private:
  DispatchPtr inner_;
  ObjectKind kind_;
};

std::shared_ptr<const automation::com::ServedObjectHooks> Hooks() {
  auto hooks = std::make_shared<automation::com::ServedObjectHooks>();
  hooks->made = [] { CoAddRefServerProcess(); };
  hooks->gone = [] {
    if (CoReleaseServerProcess() == 0)
      PostThreadMessageW(server.mainThread, WM_QUIT, 0, 0);
  };
  return hooks;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr)
      return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // One static factory for the process' life.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr)
      return E_POINTER;
    *out = nullptr;
    if (outer != nullptr)
      return CLASS_E_NOAGGREGATION;
    try {
      auto application =
          std::make_shared<Faulty>(docserver::CreateApplication(), ObjectKind::Application);
      IDispatch* served = automation::com::Serve(application, hooks_);
      HRESULT hr = served->QueryInterface(iid, out);
      served->Release();
      return hr;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      hooks_->made();
    else
      hooks_->gone();
    return S_OK;
  }

 private:
  std::shared_ptr<const automation::com::ServedObjectHooks> hooks_ = Hooks();
};

// Rejects calls as a busy server's apartment does, before they reach the object. Word answers
// SERVERCALL_RETRYLATER; Wine's COM carries out such a call anyway and passes on only
// SERVERCALL_REJECTED (as RPC_E_CALL_REJECTED), so that is what this filter answers.
class RejectingFilter final : public IMessageFilter {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr)
      return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
      *out = static_cast<IMessageFilter*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO call) override {
    if (call != nullptr && IsEqualIID(call->iid, IID_IDispatch) &&
        server.rejected < server.options.reject) {
      ++server.rejected;
      Log("rejected");
      return SERVERCALL_REJECTED;
    }
    return SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override {
    return static_cast<DWORD>(-1);
  }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
    return PENDINGMSG_WAITDEFPROCESS;
  }
};
#pragma GCC diagnostic pop

bool ParseOptions(Options& options) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr)
    return false;
  bool haveClass = false;
  for (int i = 1; i < count; ++i) {
    std::wstring a = argv[i];
    bool hasValue = i + 1 < count;
    if (a == L"--clsid" && hasValue) {
      haveClass = SUCCEEDED(CLSIDFromString(argv[++i], &options.classId));
    } else if (a == L"--log" && hasValue) {
      options.log = argv[++i];
    } else if (a == L"--refuse" && hasValue) {
      options.refuse = _wtoi(argv[++i]);
    } else if (a == L"--reject" && hasValue) {
      options.reject = _wtoi(argv[++i]);
    } else if (a == L"--exit-at-save" && hasValue) {
      options.exitMarker = argv[++i];
    }  // -Embedding and the like: nothing to do
  }
  LocalFree(argv);
  return haveClass;
}

}  // namespace

int main() {
  if (!ParseOptions(server.options)) {
    std::fputs(
        "usage: varnik-test-word.exe --clsid {GUID} [--log FILE] [--refuse N] "
        "[--reject N] [--exit-at-save MARKER]\n",
        stderr);
    return 2;
  }
  server.mainThread = GetCurrentThreadId();
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    return 1;
  Log("start");
  static RejectingFilter filter;
  IMessageFilter* previous = nullptr;
  if (server.options.reject > 0)
    CoRegisterMessageFilter(&filter, &previous);
  static Factory factory;
  // One client per process, as each "Word.Application" made is a Word of its own.
  HRESULT hr = CoRegisterClassObject(server.options.classId, &factory, CLSCTX_LOCAL_SERVER,
                                     REGCLS_SINGLEUSE, &server.registration);
  if (FAILED(hr)) {
    CoUninitialize();
    return 1;
  }
  // Also ends a server whose client went away without letting go of its objects.
  SetTimer(nullptr, 0, 5'000, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && GetTickCount() - server.lastCall > kIdleMs)
      break;
    DispatchMessageW(&message);
  }
  StopTakingClients();
  LogMembers();
  CoUninitialize();
  return 0;
}
