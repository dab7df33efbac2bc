/*
 * Serves an automation object to COM clients as an IDispatch. Invoke maps the call flags to an
 * InvokeKind and checks the named arguments. It converts the client's VARIANTs into Variants in
 * call order, calls the wrapped object, and turns the result back into a VARIANT. A returned
 * object that is not already COM-backed is itself served through Serve with the same hooks, so
 * made and gone count every object handed out. Every exception is turned into an HRESULT so that
 * none unwinds into COM.
 */
#include "automation/com/served_dispatch.h"

#include <oleauto.h>

#include <exception>
#include <string>
#include <vector>

#include "automation/com/com_dispatch.h"
#include "automation/com/com_object.h"
#include "automation/errors.h"

namespace automation::com {

namespace {

// Put as the source of each EXCEPINFO filled in for a ServerException.
constexpr wchar_t kSource[] = L"Varnik document server";

// Allocated at the exact length so embedded NULs survive; the BSTR belongs to whoever receives the
// EXCEPINFO.
BSTR Text(const std::wstring& text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

class ServedDispatch final : public ComObject<IDispatch, IID_IDispatch> {
 public:
  ServedDispatch(DispatchPtr object, std::shared_ptr<const ServedObjectHooks> hooks)
      : object_(std::move(object)), hooks_(std::move(hooks)) {
    // Fires once for each object, including those served for returned values, since they share the
    // same hooks.
    if (hooks_ && hooks_->made)
      hooks_->made();
  }
  ~ServedDispatch() override {
    // The object goes first: the hook may end the server.
    object_.reset();
    if (hooks_ && hooks_->gone)
      hooks_->gone();
  }

  // No type information: clients call by DISPID, as the engine does.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr)
      return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr)
      *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID,
                                          DISPID* ids) override {
    // No names are known here, so every requested id is set to DISPID_UNKNOWN.
    for (UINT i = 0; ids != nullptr && i < count; ++i)
      ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override {
    InvokeKind kind{};
    // Put and putref both become PropertyPut; otherwise the kind keeps the METHOD and PROPERTYGET
    // bits exactly, matching ComDispatch, which sends its kind as these flags.
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0)
      kind = InvokeKind::PropertyPut;
    else if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0)
      kind = static_cast<InvokeKind>(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET));
    else
      return E_INVALIDARG;
    // A null params block is treated as a call with no arguments.
    const UINT count = params != nullptr ? params->cArgs : 0;
    const UINT named = params != nullptr ? params->cNamedArgs : 0;
    // The only named argument a client here passes is the new value of a put.
    if (kind == InvokeKind::PropertyPut) {
      // A put with one value has count 1, named 1 and the id DISPID_PROPERTYPUT; that value,
      // rgvarg[0], ends up last in args.
      if (named != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT || count < 1)
        return DISP_E_PARAMNOTOPTIONAL;
    } else if (named != 0) {
      return DISP_E_NONAMEDARGS;
    }

    std::vector<Variant> args(count);
    for (UINT i = 0; i < count; ++i) {
      // With count 3, i=0 reads rgvarg[2], so args[0] is the client's first argument.
      const VARIANT& arg = params->rgvarg[count - 1 - i];  // the last comes first
      try {
        args[i] = FromVariant(arg);
      } catch (const CallFailure& e) {
        if (badArgument != nullptr)
          *badArgument = count - 1 - i;
        return static_cast<HRESULT>(e.Code());
      }
      // Set after conversion, since FromVariant follows references and returns the plain value.
      args[i].byRef = (V_VT(&arg) & VT_BYREF) != 0;
    }

    try {
      Variant value = object_->Invoke(dispid, kind, args);
      // No result slot, as ComDispatch sends for puts: the value is discarded.
      if (result == nullptr)
        return S_OK;
      // ComDispatch values are already COM objects and go through ToVariant, which adds their
      // reference.
      if (value.type == VarType::Object && value.object != nullptr &&
          dynamic_cast<ComDispatch*>(value.object.get()) == nullptr) {
        // One of ours: offered to the client as an object of its own.
        VariantInit(result);
        V_VT(result) = VT_DISPATCH;
        // Serve's single reference passes to the client through result.
        V_DISPATCH(result) = Serve(std::move(value.object), hooks_);
        return S_OK;
      }
      ToVariant(value, result);
      return S_OK;
    } catch (const ServerException& e) {
      if (exception != nullptr) {
        *exception = EXCEPINFO{};
        exception->bstrSource = Text(kSource);
        exception->bstrDescription = Text(e.Description());
        exception->scode = static_cast<SCODE>(codes::kFail);
      }
      return DISP_E_EXCEPTION;
    } catch (const CallFailure& e) {
      HRESULT code = static_cast<HRESULT>(e.Code());
      // A CallFailure holding a success code would read as success, so E_FAIL replaces it.
      return FAILED(code) ? code : E_FAIL;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      // Nothing may unwind into the system's code that called us.
      return E_UNEXPECTED;
    }
  }

 private:
  DispatchPtr object_;
  std::shared_ptr<const ServedObjectHooks> hooks_;
};

}  // namespace

IDispatch* Serve(DispatchPtr object, std::shared_ptr<const ServedObjectHooks> hooks) {
  // The object starts with one reference, which the caller owns.
  return new ServedDispatch(std::move(object), std::move(hooks));
}

}  // namespace automation::com
