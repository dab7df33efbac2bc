#pragma once
// The server side of the COM bridge (Windows only): an automation object offered to COM
// clients as an IDispatch, with the argument conventions com_dispatch.h uses as a client.
// Objects the members return are offered the same way. Used by the test server that puts the
// built-in document server behind real COM.

#include <oaidl.h>

#include <functional>
#include <memory>

#include "automation/dispatch.h"

namespace automation::com {

// Told whenever an offered object comes into being and goes, so that a local server can end
// when its clients let go of the last one.
struct ServedObjectHooks {
  std::function<void()> made;
  std::function<void()> gone;
};

// A new IDispatch over object, holding one reference for the caller. Calls run on the thread
// (apartment) the client's calls arrive on. A ServerException becomes DISP_E_EXCEPTION with
// its description in the EXCEPINFO, a CallFailure its code.
IDispatch* Serve(DispatchPtr object, std::shared_ptr<const ServedObjectHooks> hooks = nullptr);

}  // namespace automation::com
