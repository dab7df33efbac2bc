/*
 * Turns native events into actions on a borderless frame for a skinned window. The frame holds one
 * canvas panel that the owning WindowImplBase's paint manager draws on. Paint, mouse, key, close,
 * activate and size events are routed to that owner: its m_pm, HandleMessage, SysCommand and key
 * and focus hooks. A left press picks a drag mode. On the sizing border it resizes, in the caption
 * area it moves, and anywhere else the mouse goes to the controls with the mouse captured until
 * release. Dropped files and queue wake-ups both reach the owner through its MessageQueue. After
 * Detach clears owner_, each handler does nothing or lets default processing run.
 */
#include "framework/host_frame.h"

#include <wx/dcbuffer.h>
#include <wx/dnd.h>

#ifdef __WXMSW__
#include <windows.h>
#endif

#include "framework/window_impl_base.h"

namespace framework {

namespace {

// Bit flags, so a corner is two bits; top-left is kLeft | kTop = 3.
enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

#ifdef __WXMSW__
// The program runs elevated and Explorer does not: the system drops messages from a less
// privileged process unless they are let in. OLE drag and drop cannot cross that line at all,
// so drops arrive as the shell's dropped-files message (0x0049 carries its data).
void LetDropsFromUnelevatedProcesses() {
  // Called only when drops are being accepted, once for each of the three listed messages.
  for (UINT message : {UINT{WM_DROPFILES}, UINT{WM_COPYDATA}, UINT{0x0049}})
    ::ChangeWindowMessageFilter(message, MSGFLT_ADD);
}
#else
class DropTarget : public wxFileDropTarget {
 public:
  explicit DropTarget(HostFrame* frame) : frame_(frame) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    return frame_->DeliverDrop(names);
  }

 private:
  HostFrame* frame_;
};
#endif

// Exact corner pairs are checked first. Any other mix falls to the horizontal test before the
// vertical one; kLeft | kRight, which happens when the canvas is narrower than both border widths,
// gets the west-east cursor. Zero returns wxNullCursor, which restores the default.
wxCursor CursorFor(int edges) {
  if (edges == (kLeft | kTop) || edges == (kRight | kBottom))
    return wxCursor(wxCURSOR_SIZENWSE);
  if (edges == (kRight | kTop) || edges == (kLeft | kBottom))
    return wxCursor(wxCURSOR_SIZENESW);
  if (edges & (kLeft | kRight))
    return wxCursor(wxCURSOR_SIZEWE);
  if (edges & (kTop | kBottom))
    return wxCursor(wxCURSOR_SIZENS);
  return wxNullCursor;
}

}  // namespace

HostFrame::HostFrame(WindowImplBase* owner, wxWindow* parent, const wxString& title, wxPoint pos,
                     wxSize size, long style)
    : wxFrame(parent, wxID_ANY, title, pos, size, style), owner_(owner) {
  // The panel covers the whole client area, and OnSize keeps it that way. wxWANTS_CHARS lets keys
  // such as Tab and Enter reach the key handler. The paint background style leaves erasing to
  // OnPaint, as the buffered paint DC expects.
  canvas_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, GetClientSize(),
                        wxWANTS_CHARS | wxBORDER_NONE);
  canvas_->SetBackgroundStyle(wxBG_STYLE_PAINT);
  canvas_->Bind(wxEVT_PAINT, &HostFrame::OnPaint, this);
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                    wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL}) {
    canvas_->Bind(type, &HostFrame::OnMouse, this);
  }
  canvas_->Bind(wxEVT_MOUSE_CAPTURE_LOST, &HostFrame::OnCaptureLost, this);
  canvas_->Bind(wxEVT_KEY_DOWN, &HostFrame::OnKey, this);
  // Seen before the focused native control (an edit box) takes the key.
  Bind(wxEVT_CHAR_HOOK, &HostFrame::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &HostFrame::OnClose, this);
  Bind(wxEVT_ACTIVATE, &HostFrame::OnActivate, this);
  Bind(wxEVT_SIZE, &HostFrame::OnSize, this);
  // This path serves the platform where DragAcceptFiles is used. It copies the shell's file list
  // into the same form DeliverDrop receives from the drop target.
  canvas_->Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
    wxArrayString names;
    for (int i = 0; i < event.GetNumberOfFiles(); ++i)
      names.Add(event.GetFiles()[i]);
    DeliverDrop(names);
  });
  // Runs on the window's thread for each Wake. The owner is checked because a detached frame can
  // still receive thread events that were queued earlier.
  Bind(wxEVT_THREAD, [this](wxThreadEvent&) {
    if (owner_ != nullptr && owner_->queue_)
      owner_->queue_->Drain();
  });
}

void HostFrame::AcceptFiles(bool accept) {
#ifdef __WXMSW__
  if (accept)
    LetDropsFromUnelevatedProcesses();
  canvas_->DragAcceptFiles(accept);
#else
  // The window takes ownership of the drop target it is given. Passing nullptr removes drop
  // handling.
  canvas_->SetDropTarget(accept ? new DropTarget(this) : nullptr);
#endif
}

bool HostFrame::DeliverDrop(const wxArrayString& names) {
  if (owner_ == nullptr)
    return false;
  std::vector<std::wstring> paths;
  for (const wxString& name : names)
    paths.push_back(name.ToStdWstring());
  // Through the queue: a window that is closing takes no more drops.
  WindowImplBase* owner = owner_;
  // Invoke waits for the call, or runs it directly on the owner thread, so capturing paths by
  // reference is fine for the duration of the call.
  owner->Invoke([owner, &paths] { owner->OnDropFiles(paths); });
  return true;
}

void HostFrame::Wake() {
  wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD));
}

void HostFrame::OnPaint(wxPaintEvent&) {
  // The paint DC is created before the owner check, so every paint event is answered with a paint
  // DC even when nothing is drawn.
  wxAutoBufferedPaintDC dc(canvas_);
  if (owner_ == nullptr)
    return;
  wxRect clip = canvas_->GetUpdateRegion().GetBox();
  if (clip.IsEmpty())
    clip = wxRect(canvas_->GetClientSize());
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  // The whole canvas is painted on a white background, whatever part was invalidated.
  owner_->m_pm.Paint(dc, wxRect(canvas_->GetClientSize()));
}

void HostFrame::OnSize(wxSizeEvent& event) {
  canvas_->SetSize(GetClientSize());
  if (owner_ != nullptr)
    owner_->m_pm.NeedUpdate();
  event.Skip();
}

// Returns 0 when the window is maximised or not resizable, so no sizing cursor or resize drag
// starts. With a sizeBox of 4 on every side and a 400x300 canvas, (2,150) gives kLeft and
// (398,298) gives kRight | kBottom.
int HostFrame::EdgeAt(wxPoint point) const {
  if (owner_ == nullptr || owner_->zoomed_ || !owner_->style_.resizable)
    return 0;
  const Edges& box = owner_->info_.sizeBox;
  wxSize size = canvas_->GetClientSize();
  int edges = 0;
  if (point.x < box.left)
    edges |= kLeft;
  if (point.x >= size.x - box.right)
    edges |= kRight;
  if (point.y < box.top)
    edges |= kTop;
  if (point.y >= size.y - box.bottom)
    edges |= kBottom;
  return edges;
}

bool HostFrame::InCaption(wxPoint point) const {
  if (owner_ == nullptr)
    return false;
  const Edges& caption = owner_->info_.caption;
  wxSize size = canvas_->GetClientSize();
  // caption="left,top,right,bottom": margins from the left, top and right; bottom is the height.
  wxRect area(caption.left, caption.top, size.x - caption.left - caption.right, caption.bottom);
  if (!area.Contains(point))
    return false;
  CControlUI* root = owner_->m_pm.GetRoot();
  CControlUI* hit = root != nullptr ? root->FindControlAt(point) : nullptr;
  // A move starts only over empty caption area or over a control marked caption-transparent. A
  // button in the caption keeps its clicks.
  return hit == nullptr || hit->IsCaptionTransparent();
}

void HostFrame::Release() {
  if (canvas_->HasCapture())
    canvas_->ReleaseMouse();
  drag_ = Drag::None;
}

void HostFrame::OnCaptureLost(wxMouseCaptureLostEvent&) {
  drag_ = Drag::None;
}

void HostFrame::OnMouse(wxMouseEvent& event) {
  if (owner_ == nullptr)
    return;
  WindowImplBase* owner = owner_;
  wxPoint point = event.GetPosition();
  wxEventType type = event.GetEventType();
  CPaintManagerUI& pm = owner->m_pm;

  if (type == wxEVT_MOTION) {
    if (drag_ == Drag::Move || drag_ == Drag::Resize) {
      // Screen coordinates are used because the window itself moves. A canvas position would shift
      // after each SetSize.
      wxPoint now = wxGetMousePosition();
      wxPoint delta = now - dragStart_;
      wxRect r = startRect_;
      if (drag_ == Drag::Move) {
        r.Offset(delta);
      } else {
        wxSize min = owner->info_.minSize;
        if (edges_ & kLeft) {
          r.x += delta.x;
          r.width -= delta.x;
        }
        if (edges_ & kRight)
          r.width += delta.x;
        if (edges_ & kTop) {
          r.y += delta.y;
          r.height -= delta.y;
        }
        if (edges_ & kBottom)
          r.height += delta.y;
        // The floor is the larger of minSize and 100x60; a minSize of 80x0 gives 100 wide and 60
        // high. A motion that would go below the floor is ignored as a whole, so the window keeps
        // its last accepted size instead of being clamped.
        if (r.width < std::max(min.x, 100))
          return;
        if (r.height < std::max(min.y, 60))
          return;
      }
      SetSize(r);
      return;
    }
    int edges = EdgeAt(point);
    canvas_->SetCursor(edges != 0 ? CursorFor(edges) : wxNullCursor);
    pm.HandleMouse({UIEventType::MouseMove, point});
    return;
  }
  if (type == wxEVT_LEAVE_WINDOW) {
    if (drag_ == Drag::None)
      pm.HandleMouse({UIEventType::MouseLeave, point});
    return;
  }
  if (type == wxEVT_LEFT_DOWN) {
    // Focus goes to the canvas so later key presses reach OnKey.
    canvas_->SetFocus();
    int edges = EdgeAt(point);
    if (edges != 0 || InCaption(point)) {
      // Where the border and the caption overlap, the border wins and the press resizes.
      drag_ = edges != 0 ? Drag::Resize : Drag::Move;
      edges_ = edges;
      dragStart_ = wxGetMousePosition();
      startRect_ = GetRect();
      if (!canvas_->HasCapture())
        canvas_->CaptureMouse();
      return;
    }
    drag_ = Drag::Controls;
    // The mouse is captured for control presses too, so a release outside the window still
    // delivers the button-up.
    if (!canvas_->HasCapture())
      canvas_->CaptureMouse();
    pm.HandleMouse({UIEventType::ButtonDown, point});
    return;
  }
  if (type == wxEVT_LEFT_UP) {
    // drag_ is read before Release resets it. Only a press that went to the controls gets a
    // matching button-up.
    Drag was = drag_;
    Release();
    if (was == Drag::Controls)
      pm.HandleMouse({UIEventType::ButtonUp, point});
    return;
  }
  if (type == wxEVT_LEFT_DCLICK) {
    if (InCaption(point)) {
      owner->SysCommand(owner->IsZoomed() ? kScRestore : kScMaximize);
      return;
    }
    pm.HandleMouse({UIEventType::DblClick, point});
    return;
  }
  if (type == wxEVT_RIGHT_DOWN) {
    // Returning true from OnRightButtonDown keeps the press from the controls.
    if (owner->OnRightButtonDown())
      return;
    pm.HandleMouse({UIEventType::RButtonDown, point});
    return;
  }
  if (type == wxEVT_MOUSEWHEEL) {
    UIEvent wheel{UIEventType::Wheel, point};
    wheel.wheelDelta = event.GetWheelRotation();
    pm.HandleMouse(wheel);
  }
}

void HostFrame::OnKey(wxKeyEvent& event) {
  if (owner_ == nullptr)
    return;
  if (event.GetKeyCode() == WXK_F1) {
    bool handled = false;
    owner_->HandleMessage(kWmHelp, 0, 0, handled);
    return;
  }
  // Keys the window does not handle are skipped so default processing still sees them.
  if (!owner_->OnKeyDown(event.GetKeyCode()))
    event.Skip();
}

void HostFrame::OnCharHook(wxKeyEvent& event) {
  // Seen first at the frame, so F1 opens help even when an edit box has focus. The event is not
  // skipped, so the control never receives it.
  if (owner_ != nullptr && event.GetKeyCode() == WXK_F1) {
    bool handled = false;
    owner_->HandleMessage(kWmHelp, 0, 0, handled);
    return;
  }
  event.Skip();
}

void HostFrame::OnClose(wxCloseEvent& event) {
  // The window manager's close (Alt+F4, task bar) is a system command the window may refuse.
  if (owner_ == nullptr) {
    event.Skip();
    return;
  }
  // A close that cannot be refused tears the window down at once with its destroy handling. Any
  // other close is vetoed and routed as kScClose, so Close, or an override of OnSysCommand,
  // decides.
  if (!event.CanVeto()) {
    owner_->Teardown(true);
    return;
  }
  event.Veto();
  owner_->SysCommand(kScClose);
}

void HostFrame::OnActivate(wxActivateEvent& event) {
  // Only deactivation is reported, and the event is skipped so the default activation handling
  // runs.
  if (owner_ != nullptr && !event.GetActive())
    owner_->OnKillFocus();
  event.Skip();
}

}  // namespace framework
