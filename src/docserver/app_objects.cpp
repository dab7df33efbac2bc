// Application, documents, document, window, view and document properties; and how a call finds
// the member it means.
#include <cmath>
#include <cwchar>

#include "docserver/objects.h"
#include "docserver/page_report.h"
#include "platform/text.h"

namespace docserver {

// Omitted, missing or Empty arguments give the fallback. Integer kinds and Bool come from the
// integer field. Reals round to nearest with halves away from zero, so 2.5 gives 3 and -2.5 gives
// -3. Strings are read as base 10 by wcstol, so "12abc" gives 12 and text with no leading digits
// gives 0. Any other type fails as a type mismatch.
int IntArg(Args args, std::size_t i, int fallback) {
  if (i >= args.size() || args[i].IsOmitted() || args[i].type == automation::VarType::Empty)
    return fallback;
  const Variant& v = args[i];
  switch (v.type) {
    case automation::VarType::I2:
    case automation::VarType::I4:
    case automation::VarType::UI1:
    case automation::VarType::Bool:
      return static_cast<int>(v.integer);
    case automation::VarType::R4:
    case automation::VarType::R8:
      return static_cast<int>(std::lround(v.real));
    case automation::VarType::String:
      return static_cast<int>(std::wcstol(v.text.c_str(), nullptr, 10));
    default:
      throw automation::CallFailure(automation::codes::kTypeMismatch);
  }
}

// The fallback goes in as 1 or 0, so an omitted argument yields it unchanged; any nonzero value,
// such as a real 0.6 that rounds to 1, is true.
bool BoolArg(Args args, std::size_t i, bool fallback) {
  return IntArg(args, i, fallback ? 1 : 0) != 0;
}

// Unlike IntArg, an Empty-typed argument is not taken as absent: only an omitted or out-of-range
// one gives an empty string, and every non-string fails.
std::wstring TextArg(Args args, std::size_t i) {
  if (i >= args.size() || args[i].IsOmitted())
    return {};
  if (args[i].type != automation::VarType::String)
    throw automation::CallFailure(automation::codes::kTypeMismatch);
  return args[i].text;
}

// Every row for the object and dispid is scanned; any kind but PropertyPut counts as the read row,
// and the last match of each kind wins. A put uses its own row when one exists and otherwise the
// read row; a dispid with no row fails as member not found.
Member CalledMember(ObjectKind object, std::int32_t dispid, InvokeKind kind) {
  const word::MemberRow* read = nullptr;
  const word::MemberRow* put = nullptr;
  for (const word::MemberRow& row : word::MemberTable())
    if (row.object == object && row.dispid == dispid)
      (row.kind == InvokeKind::PropertyPut ? put : read) = &row;
  const word::MemberRow* row = kind == InvokeKind::PropertyPut && put != nullptr ? put : read;
  if (row == nullptr)
    NotFound();
  return row->id;
}

// It always throws, which is why each Invoke below may end on a call to it without returning a
// value.
void NotFound() {
  throw automation::CallFailure(automation::codes::kMemberNotFound);
}

void NoSuchItem() {
  throw automation::ServerException(L"The requested member of the collection does not exist.");
}

Variant Object(automation::DispatchPtr object) {
  return Variant::Object(std::move(object));
}

namespace {

// Holds one view type, starting as print layout; a set with the argument omitted keeps the current
// type.
class View : public automation::Dispatch {
 public:
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    switch (CalledMember(ObjectKind::View, dispid, kind)) {
      case Member::ViewSetType:
        type_ = IntArg(args, 0, type_);
        return {};
      case Member::ViewType:
        return Variant::I4(type_);
      default:
        NotFound();
    }
  }

 private:
  int type_ = word::kPrintLayoutView;
};

class Window : public automation::Dispatch {
 public:
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args) override {
    // The same View is handed out on every call, so a type set through it stays for this window.
    if (CalledMember(ObjectKind::Window, dispid, kind) == Member::WindowView)
      return Object(view_);
    NotFound();
  }

 private:
  std::shared_ptr<View> view_ = std::make_shared<View>();
};

class Property : public automation::Dispatch {
 public:
  explicit Property(Variant value) : value_(std::move(value)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args) override {
    if (CalledMember(ObjectKind::DocumentProperty, dispid, kind) == Member::PropertyValue)
      return value_;
    NotFound();
  }

 private:
  Variant value_;
};

class Properties : public automation::Dispatch {
 public:
  explicit Properties(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    if (CalledMember(ObjectKind::DocumentProperties, dispid, kind) != Member::PropertiesItem)
      NotFound();
    // An omitted index is read as 0 and compared like any other; any index but the last-save-time
    // one fails.
    if (IntArg(args, 0, 0) != word::kPropertyLastSaveTime)
      NoSuchItem();
    auto saved = doc_->LastSaved();
    // The time is read at each call; a document with none gives a property whose value is Empty.
    return Object(std::make_shared<Property>(saved ? Variant::Date(*saved) : Variant::Empty()));
  }

 private:
  std::shared_ptr<Document> doc_;
};

class DocumentObject : public automation::Dispatch {
 public:
  DocumentObject(std::shared_ptr<ServerState> state, std::shared_ptr<Document> doc)
      : state_(std::move(state)), doc_(std::move(doc)) {}

  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    switch (CalledMember(ObjectKind::Document, dispid, kind)) {
      case Member::DocumentBookmarks:
        return Object(MakeBookmarks(doc_));
      case Member::DocumentTablesOfContents:
        return Object(MakeTablesOfContents(doc_));
      case Member::DocumentContent:
        return Object(MakeRange(doc_, 0, doc_->story().Length()));
      case Member::DocumentWindow:
        return Object(window_);
      case Member::DocumentFileFormat:
        return Variant::I4(doc_->FileFormat());
      case Member::DocumentProtection:
        return Variant::I4(doc_->Protection());
      case Member::DocumentFinishReading:
        return {};
      case Member::DocumentStatistics:
        // Only the page statistic is served; the count answered is the number of page starts.
        if (IntArg(args, 0, 0) != word::kStatisticPages)
          throw automation::ServerException(L"This statistic is not available.");
        // Kept for the program to tell how sure the count is.
        RememberPagesSentence(doc_->Path(), PagesSentence(*doc_));
        return Variant::I4(static_cast<std::int32_t>(doc_->PageStarts().size()));
      case Member::DocumentSaveAs: {
        std::wstring target = TextArg(args, 0);
        if (target.empty())
          throw automation::ServerException(L"A file name is needed to save the document.");
        // The piece record is taken before saving and filed under the target path only after
        // SaveAs returns, so a failed save files nothing; an omitted format keeps the document's
        // own.
        PieceRecord kept = doc_->Kept();
        doc_->SaveAs(platform::ToPath(target), IntArg(args, 1, doc_->FileFormat()));
        state_->pieces[platform::ToPath(target)] = std::move(kept);
        return {};
      }
      case Member::DocumentProperties:
        return Object(std::make_shared<Properties>(doc_));
      case Member::DocumentClose:
        // Closing a document that was not active leaves the active one and its selection as they
        // were; closing the active one makes the last remaining document active with a selection
        // at its start, or clears both.
        std::erase(state_->documents, doc_);
        if (state_->active == doc_) {
          state_->active = state_->documents.empty() ? nullptr : state_->documents.back();
          state_->selection = state_->active ? state_->active->MakeRange(0, 0) : nullptr;
        }
        return {};
      default:
        NotFound();
    }
  }

 private:
  std::shared_ptr<ServerState> state_;
  std::shared_ptr<Document> doc_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
};

class Documents : public automation::Dispatch {
 public:
  explicit Documents(std::shared_ptr<ServerState> state) : state_(std::move(state)) {}
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    Member member = CalledMember(ObjectKind::Documents, dispid, kind);
    if (member == Member::DocumentsCount)
      return Variant::I4(static_cast<std::int32_t>(state_->documents.size()));
    if (member != Member::DocumentsOpen)
      NotFound();
    std::wstring path = TextArg(args, 0);
    if (path.empty())
      throw automation::ServerException(L"A file name is needed to open a document.");
    // The third argument, false when omitted, goes to the document as given; the new document goes
    // to the end of the list and becomes active with an empty selection at its start.
    auto doc = std::make_shared<Document>(platform::ToPath(path), BoolArg(args, 2, false),
                                          state_->office, &state_->sources);
    state_->documents.push_back(doc);
    state_->active = doc;
    state_->selection = doc->MakeRange(0, 0);
    return Object(MakeDocument(state_, doc));
  }

 private:
  std::shared_ptr<ServerState> state_;
};

class Application : public automation::Dispatch {
 public:
  Variant Invoke(std::int32_t dispid, InvokeKind kind, Args args) override {
    switch (CalledMember(ObjectKind::Application, dispid, kind)) {
      case Member::ApplicationVerifyPiece:
        return Variant::String(VerifyPiece(platform::ToPath(TextArg(args, 0))));
      case Member::ApplicationActiveWindow:
        return Object(window_);
      case Member::ApplicationSelection:
        return Object(MakeSelection(state_));
      case Member::ApplicationDocuments:
        return Object(std::make_shared<Documents>(state_));
      // Showing the application is accepted and ignored, and it always reports itself hidden.
      case Member::ApplicationSetVisible:
        return {};
      case Member::ApplicationVisible:
        return Variant::Bool(false);
      case Member::ApplicationQuit:
        // Quit drops every open document and the selection and releases the office, but keeps
        // saved piece records for later checks.
        state_->documents.clear();
        state_->active.reset();
        state_->selection.reset();
        state_->office->Release();
        return {};
      default:
        NotFound();
    }
  }

 private:
  std::wstring VerifyPiece(const std::filesystem::path& path) {
    auto it = state_->pieces.find(path);
    if (it == state_->pieces.end())
      throw automation::ServerException(L"No piece was saved here under this name: " +
                                        platform::FromPath(path));
    // Each record is removed before it is checked, so a path can be verified once and a second try
    // fails as no piece saved; an empty string is answered when CheckPiece gives no text.
    PieceRecord record = std::move(it->second);
    state_->pieces.erase(it);
    return CheckPiece(path, record, state_->office).value_or(L"");
  }

  // Each Application has its own state, shared with the Documents, document objects and selections
  // it hands out.
  std::shared_ptr<ServerState> state_ = std::make_shared<ServerState>();
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
};

}  // namespace

automation::DispatchPtr MakeApplication() {
  return std::make_shared<Application>();
}

automation::DispatchPtr MakeDocument(std::shared_ptr<ServerState> state,
                                     std::shared_ptr<Document> doc) {
  return std::make_shared<DocumentObject>(std::move(state), std::move(doc));
}

}  // namespace docserver
