// The platform's own classes, registered before the program's.
#include "framework/application.h"
#include "framework/dictionary.h"
#include "framework/file_type.h"
#include "framework/folder_item.h"
#include "framework/http_socket.h"
#include "framework/internet_headers.h"
#include "framework/label.h"
#include "framework/menu_bar.h"
#include "framework/mouse_cursor.h"
#include "framework/open_dialog.h"
#include "framework/push_button.h"
#include "framework/quit_menu_item.h"
#include "framework/runtime.h"
#include "framework/save_as_dialog.h"
#include "framework/tab_panel.h"
#include "framework/text_area.h"
#include "framework/text_input_stream.h"
#include "framework/text_output_stream.h"
#include "framework/thread.h"
#include "framework/timer.h"
#include "framework/window.h"

// RegisterClass skips a class that is already in the registry, so calling this a second time adds
// nothing.
void RegisterPlatformClasses() {
  // The order here largely sets the order of the registry but needs no care to be valid, because
  // RegisterClass puts a missing base in first. If QuitMenuItem stood before MenuItem, MenuItem
  // would still be registered ahead of it. The entries are pointers because the registry
  // identifies a class by the address of its ClassInfo.
  const ClassInfo* classes[] = {
      &Object::StaticClass(),           &Application::StaticClass(),
      &Window::StaticClass(),           &RectControl::StaticClass(),
      &TabPanel::StaticClass(),         &TextArea::StaticClass(),
      &PushButton::StaticClass(),       &Label::StaticClass(),
      &Timer::StaticClass(),            &MenuItem::StaticClass(),
      &MenuBar::StaticClass(),          &QuitMenuItem::StaticClass(),
      &MouseCursor::StaticClass(),      &Thread::StaticClass(),
      &SocketCore::StaticClass(),       &TCPSocket::StaticClass(),
      &HTTPSocket::StaticClass(),       &Dictionary::StaticClass(),
      &InternetHeaders::StaticClass(),  &FileType::StaticClass(),
      &FolderItem::StaticClass(),       &TextInputStream::StaticClass(),
      &TextOutputStream::StaticClass(), &FolderItemDialog::StaticClass(),
      &OpenDialog::StaticClass(),       &SaveAsDialog::StaticClass(),
  };
  // The registry's lock is taken once per class, so another thread calling RegisteredClasses
  // meanwhile can get a partial list.
  for (const ClassInfo* info : classes) RegisterClass(*info);
}
