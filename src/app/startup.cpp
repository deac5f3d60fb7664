/*
 * Drives the program from class registration through the event loop to shutdown. RunProgram calls
 * Main, which runs EarlyStartup, hands LateStartup to the framework's initialization and then
 * enters the loop. File types, the app object and its menu bar are therefore set up before that
 * initialization begins.
 */
#include "app/startup.h"

#include "app/app.h"
#include "app/ft_css.h"
#include "app/ft_javascript.h"
#include "app/main_menu_bar.h"
#include "engine/minifier.h"
#include "engine/sck_minify.h"
#include "framework/core/exceptions.h"
#include "framework/runtime/platform_classes.h"
#include "framework/runtime/runtime.h"
#include "ui/window1.h"

int RunProgram(int argc, char** argv) {
  RuntimeInit(argc, argv);
  RegisterPlatformClasses();
  RegisterProgramClasses();
  Main();
  // Also runs after a start-up step has thrown, so each release must accept state that was never
  // built.
  ReleaseModuleState();
  return RuntimeShutdown();
}

void RegisterProgramClasses() {
  RegisterClass(App::StaticClass());
  RegisterClass(Window1::StaticClass());
  RegisterClass(Window1::Minifier1Class());
  RegisterClass(Window1::Timer1Class());
  RegisterClass(MainMenuBar::StaticClass());
  RegisterClass(Minifier::StaticClass());
  RegisterClass(sckMinify::StaticClass());
}

// Everything from installing the exception helper to the end of the event loop is one guarded
// block: an exception that escapes it is reported, the remaining steps are skipped, and the run
// goes on to its shutdown.
void Main() {
  try {
    RuntimeSetExceptionHelper(&CallFunctionWithExceptionHandling);
    EarlyStartup();
    RunFrameworkInitialization(&LateStartup);
    RuntimeRun();
  } catch (...) {
    UnhandledException(std::current_exception());
  }
}

void EarlyStartup() {
  RuntimeInitExternalClasses();
  InitPluginEntrypoints();
  InitFileTypes();
  NewAppInstance();
  ApplicationAddMenuHandlers();
}

void InitFileTypes() {
  ftJavaScript::Initialize();
  ftCSS::Initialize();
}

void NewAppInstance() {
  auto app = std::make_shared<App>();
  app->Constructor();
  app->SetMenuBar(MainMenuBar());
  // Registered last, so the runtime receives an app that is constructed and has its menu bar.
  RuntimeRegisterAppObject(app);
}

void ApplicationAddMenuHandlers() {}

void LateStartup() { MakeDefaultView(); }

void MakeDefaultView() { static_cast<void>(Window1()); }

void ReleaseModuleState() {
  ReleaseFrameworkState();
  ReleaseMainMenuBar();
  ftJavaScript::Release();
  ftCSS::Release();
}

std::exception_ptr CallFunctionWithExceptionHandling(void (*routine)(void*), void* argument) {
  try {
    routine(argument);
    return nullptr;
  } catch (const RuntimeException&) {
    // Captures the exception as thrown: a derived type survives being caught by base reference.
    return std::current_exception();
  }
}
