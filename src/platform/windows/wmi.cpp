#include "platform/windows/wmi_query.h"

#include <windows.h>
#include <wbemidl.h>

#include "platform/windows/com_ptr.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/wmi_variant.h"

namespace brv::platform {
namespace {

using windows::ComPtr;

// Frees a BSTR when it goes away.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text) : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(text_); }
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

// COM for this thread for the time of one query. A thread whose COM is set up
// already (the window's thread) keeps its own set-up.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {
    // The process-wide security set-up may already have been made: then it
    // stands as it was.
    CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                         nullptr, EOAC_NONE, nullptr);
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }

 private:
  HRESULT result_;
};

void Check(HRESULT result, const char* what) {
  if (FAILED(result)) throw WmiQueryError(what);
}

WmiObject ObjectOf(IWbemClassObject* object) {
  SAFEARRAY* names = nullptr;
  Check(object->GetNames(nullptr, WBEM_FLAG_ALWAYS | WBEM_FLAG_NONSYSTEM_ONLY, nullptr, &names),
        "the object's property names");
  struct Free {
    SAFEARRAY* a;
    ~Free() { SafeArrayDestroy(a); }
  } free{names};
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(names, 1, &lower);
  SafeArrayGetUBound(names, 1, &upper);
  WmiObject result;
  for (LONG i = lower; i <= upper; ++i) {
    BSTR name = nullptr;
    if (FAILED(SafeArrayGetElement(names, &i, &name))) continue;
    VARIANT value;
    VariantInit(&value);
    CIMTYPE type = 0;
    const HRESULT got = object->Get(name, 0, &value, &type, nullptr);
    WmiProperty property;
    property.name = windows::Narrow(std::wstring_view(name, SysStringLen(name)));
    SysFreeString(name);
    if (FAILED(got)) continue;
    try {
      property.value = windows::WmiValueFromVariant(value, type);
    } catch (const WmiQueryError&) {
      VariantClear(&value);
      throw;
    }
    VariantClear(&value);
    result.properties.push_back(std::move(property));
  }
  return result;
}

}  // namespace

std::vector<WmiObject> windows::ExecWmiQuery(std::string_view query) {
  // The local machine's "root\CIMV2" namespace, no user, password, locale or
  // authority; the query runs as WQL and returns at once, its objects are
  // read one by one.
  ComScope com;
  ComPtr<IWbemLocator> locator;
  Check(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                         reinterpret_cast<void**>(locator.out())),
        "no management service");
  ComPtr<IWbemServices> services;
  const Bstr space(L"ROOT\\CIMV2");
  Check(locator->ConnectServer(space.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.out()),
        "cannot connect to root\\CIMV2");
  CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                    RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
  const Bstr language(L"WQL");
  const Bstr text(windows::Wide(query));
  ComPtr<IEnumWbemClassObject> objects;
  Check(services->ExecQuery(language.get(), text.get(), WBEM_FLAG_RETURN_IMMEDIATELY | WBEM_FLAG_FORWARD_ONLY, nullptr,
                            objects.out()),
        "the query was refused");
  std::vector<WmiObject> results;
  for (int count = 0; count < 1024; ++count) {  // bounded: a disk query gives a handful
    ComPtr<IWbemClassObject> object;
    ULONG returned = 0;
    const HRESULT next = objects->Next(static_cast<LONG>(WBEM_INFINITE), 1, object.out(), &returned);
    if (FAILED(next)) throw WmiQueryError("the query failed");
    if (returned == 0) break;
    results.push_back(ObjectOf(object.get()));
  }
  return results;
}

}  // namespace brv::platform
