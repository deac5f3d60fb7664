/*
 * Fills the runtime's class registry with the platform's classes by passing each one's ClassInfo
 * to RegisterClass. The registry keeps the addresses it is given, so every ClassInfo has to
 * outlive it; those built as function-local statics in StaticClass do. Repeating the call is
 * harmless, since known addresses are skipped.
 */
#include "framework/runtime/platform_classes.h"

#include "framework/controls/label.h"
#include "framework/controls/menu_bar.h"
#include "framework/controls/mouse_cursor.h"
#include "framework/controls/push_button.h"
#include "framework/controls/quit_menu_item.h"
#include "framework/controls/tab_panel.h"
#include "framework/controls/text_area.h"
#include "framework/controls/timer.h"
#include "framework/controls/window.h"
#include "framework/core/dictionary.h"
#include "framework/files/file_type.h"
#include "framework/files/folder_item.h"
#include "framework/files/open_dialog.h"
#include "framework/files/save_as_dialog.h"
#include "framework/files/text_input_stream.h"
#include "framework/files/text_output_stream.h"
#include "framework/net/http_socket.h"
#include "framework/net/internet_headers.h"
#include "framework/net/socket_core.h"
#include "framework/net/tcp_socket.h"
#include "framework/runtime/application.h"
#include "framework/runtime/runtime.h"
#include "framework/thread/thread.h"

void RegisterPlatformClasses() {
  // A class whose base is missing from this list would still bring that base in, as registration
  // follows Base() upwards. Listing Object first therefore matches the order that registering
  // Application alone would give: Object, then Application.
  const ClassInfo* classes[] = {
      &Object::StaticClass(),
      &Application::StaticClass(),
      &Window::StaticClass(),
      &RectControl::StaticClass(),
      &TabPanel::StaticClass(),
      &TextArea::StaticClass(),
      &PushButton::StaticClass(),
      &Label::StaticClass(),
      &Timer::StaticClass(),
      &MenuItem::StaticClass(),
      &MenuBar::StaticClass(),
      &QuitMenuItem::StaticClass(),
      &MouseCursor::StaticClass(),
      &Thread::StaticClass(),
      &SocketCore::StaticClass(),
      &TCPSocket::StaticClass(),
      &HTTPSocket::StaticClass(),
      &Dictionary::StaticClass(),
      &InternetHeaders::StaticClass(),
      &FileType::StaticClass(),
      &FolderItem::StaticClass(),
      &TextInputStream::StaticClass(),
      &TextOutputStream::StaticClass(),
      &FolderItemDialog::StaticClass(),
      &OpenDialog::StaticClass(),
      &SaveAsDialog::StaticClass(),
  };
  // Each call locks the registry separately, so the list as a whole does not appear in one step to
  // other threads.
  for (const ClassInfo* info : classes) RegisterClass(*info);
}
