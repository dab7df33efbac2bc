#include "engine/com_apartment.h"

#ifdef _WIN32
#include <objbase.h>

#include "automation/com/busy_retry.h"
#endif

namespace engine {

ComApartment::~ComApartment() {
  Leave();
}

void ComApartment::Enter() {
  if (entered_)
    return;
#ifdef _WIN32
  CoInitialize(nullptr);
  // Word refuses calls while it is busy; they are retried for a while instead of failing.
  automation::com::RegisterBusyRetry();
#endif
  entered_ = true;
}

void ComApartment::Leave() {
  if (!entered_)
    return;
#ifdef _WIN32
  automation::com::RevokeBusyRetry();
  CoUninitialize();
#endif
  entered_ = false;
}

}  // namespace engine
