// Opening an address: handed to the desktop's default browser through Qt, on the main thread.
#include "framework/runtime/show_url.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMetaObject>
#include <QUrl>

#include "framework/seams/seams.h"

void ShowURL(const std::string& url) {
  if (std::function<void(const std::string&)> record = seams::ShowURLRecorder()) {
    record(url);
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  const QUrl address(QString::fromStdString(url));
  // Runs at once on the main thread; from any other thread it is queued to the main thread.
  QMetaObject::invokeMethod(app,
                            [address] { static_cast<void>(QDesktopServices::openUrl(address)); });
}
