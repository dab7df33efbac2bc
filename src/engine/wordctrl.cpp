/*
 * Keeps one automation server per object across operations and replaces it when it is lost.
 * StartWord enters the apartment, creates the server and hides it. Each export runs through
 * RunExport: EnsureServer first swaps a server flagged lost for a new one, then the body runs, and
 * any failure becomes a message box. serverLost_ is the state these share. NoteServerGone sets it
 * after a failure, and EnsureServer clears it by reconnecting. QuitWord comes last: it releases
 * the application before leaving the apartment.
 */
#include "engine/wordctrl.h"

#include <stdexcept>

#include "automation/create_object.h"
#include "engine/word_documents.h"
#include "engine/word_members.h"
#include "util/message_box.h"

namespace engine {

using automation::Variant;

namespace {

constexpr wchar_t kStartFailed[] =
    L"MS Word initialization failed. Ensure that you have already installed";

// Probes the server by asking the application for its documents collection. An exception of any
// type counts as no answer.
bool Responds(const WordObject& application) {
  try {
    CallObject(Member::ApplicationDocuments, application);
    return true;
  } catch (...) {
    return false;
  }
}

// Strips every trailing CR and LF, so an error text ending in "\r\n" sits inside the parentheses
// of the closed-while-working message. Empty input, or input made only of newlines, gives an empty
// string.
std::wstring WithoutLineEnd(std::wstring text) {
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
    text.pop_back();
  return text;
}

}  // namespace

wordctrl::~wordctrl() = default;

void wordctrl::Connect() {
  automation::DispatchPtr server = automation::CreateObject(L"Word.Application");
  if (server == nullptr)
    throw std::runtime_error("no server");
  application_ = WordObject(std::move(server), ObjectKind::Application);
}

bool wordctrl::StartWord() {
  apartment_.Enter();
  serverLost_ = false;
  try {
    Connect();
  } catch (...) {
    util::ShowMessageBox(kStartFailed);
    return false;
  }
  try {
    Call(Member::ApplicationSetVisible, application_, {Variant::Bool(false)});
  } catch (...) {
    application_.Release();
    return false;
  }
  return true;
}

bool wordctrl::EnsureServer() {
  TakeServerGoneSeen();  // what earlier operations saw is dealt with
  if (!serverLost_)
    return true;
  // The old server's objects are only let go of: there is no one left to ask.
  application_.Release();
  serverLost_ = false;
  try {
    Connect();
    Call(Member::ApplicationSetVisible, application_, {Variant::Bool(false)});
    return true;
  } catch (...) {
    application_.Release();
    serverLost_ = true;  // tried again by the next operation
    return false;
  }
}

bool wordctrl::NoteServerGone() {
  if (TakeServerGoneSeen() && !Responds(application_))
    serverLost_ = true;
  return serverLost_;
}

std::int32_t wordctrl::RunExport(std::wstring_view unknownText,
                                 const std::function<std::int32_t(WordObject& document)>& body) {
  if (!EnsureServer()) {
    util::ShowMessageBox(kStartFailed);
    return -1;
  }
  // Starts empty and is filled only if the body opens the source. After a failure it then tells
  // whether there is a document left to close.
  WordObject document;
  std::wstring text;
  try {
    return body(document);
  } catch (const WordError& e) {
    text = e.Text();
  } catch (const CallError& e) {
    text = e.Text();
  } catch (...) {
    text = unknownText;
  }
  // When the server is gone, no close is tried. The text is rewritten so the user learns why, for
  // example "Word was closed while it worked on the document (file not found)."
  if (NoteServerGone()) {
    text = L"Word was closed while it worked on the document (" + WithoutLineEnd(text) + L").";
  } else if (document) {
    // Left open, the document would keep Word running after the run and hold its file.
    try {
      CloseWithoutSaving(document);
    } catch (...) {
      // A failing close is another failed call, so it may flag the server for the next operation.
      // The original error text is still the one shown.
      NoteServerGone();
    }
  }
  util::ShowMessageBox(text);
  return -1;
}

bool wordctrl::QuitWord() {
  if (application_ && !serverLost_) {
    try {
      WordObject documents = CallObject(Member::ApplicationDocuments, application_);
      // The collection is released before the quit call, so no reference into a quitting server is
      // kept.
      if (CallI4(Member::DocumentsCount, documents) == 0) {
        documents.Release();
        Call(Member::ApplicationQuit, application_, {ArgFalse, ArgOmitted, ArgOmitted});
      }
      // With documents still open (the user's) Word keeps running: only our references go.
      application_.Release();
    } catch (...) {
      // When the server is gone, control falls through to the release and to leaving the
      // apartment, and the method returns true. Otherwise it returns false while still inside the
      // apartment.
      if (!NoteServerGone())
        return false;
    }
  }
  application_.Release();
  apartment_.Leave();
  return true;
}

}  // namespace engine
