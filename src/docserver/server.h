#pragma once
// The built-in document server: answers the Word members the engine calls by working on .docx
// files itself. Each application object has its own LibreOffice, started on first need (.doc
// and .rtf, and pages of documents Word did not lay out) and ended when the application quits or
// is destroyed, unless KeptOffices keeps it for the next application.

#include "automation/variant.h"

namespace docserver {

// Registers the server as "Word.Application" for the whole process.
void RegisterBuiltInServer();

// A new application object of the server (what creating "Word.Application" gives).
automation::DispatchPtr CreateApplication();

// While one lives, a server that ends leaves its LibreOffice to the next server that needs one
// instead of ending it: servers that follow one another (varnik-cli makes one for every step of
// every document) start LibreOffice once, not once each. A LibreOffice serves one server at a
// time, so servers alive at once still work in parallel, each with its own process and profile.
// When the last one ends, so do the LibreOffices it kept.
class KeptOffices {
 public:
  KeptOffices();
  ~KeptOffices();
  KeptOffices(const KeptOffices&) = delete;
  KeptOffices& operator=(const KeptOffices&) = delete;
};

}  // namespace docserver
