// The platform's runtime: start-up and shutdown, the class registry, the exception helper,
// the application object, the event loop and the report of unhandled exceptions.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/object.h"

class Application;
class Window;

// First of all: records the calling thread as the main thread and brings up the desktop
// toolkit. Of argc and argv only the program's name is passed on: neither the program nor the
// toolkit reads an argument.
void RuntimeInit(int argc, char** argv);
// Last of all: tears the toolkit down; the result is the process's exit status (non-zero
// when an exception was reported before the event loop ran).
int RuntimeShutdown();

// Registers a class under its stored name, its base first; a class is registered once.
void RegisterClass(const ClassInfo& info);
// Every class registered so far, in the order of registration.
std::vector<const ClassInfo*> RegisteredClasses();

// The application-wide exception helper: calls routine(argument) and returns the
// RuntimeException that escaped it, or null when the call ended normally; anything else
// that is raised passes on.
using ExceptionHelper = std::exception_ptr (*)(void (*routine)(void*), void* argument);
void RuntimeSetExceptionHelper(ExceptionHelper helper);
// How the platform calls program code (every event handler): through the installed helper.
// An exception that escapes goes to UnhandledException; never throws.
void CallProgramCode(const std::function<void()>& code);

// The platform's own preparation; nothing of the program takes part.
void RuntimeInitExternalClasses();
void InitPluginEntrypoints();

void RuntimeRegisterAppObject(std::shared_ptr<Application> app);
std::shared_ptr<Application> AppObject();
// Initialises the application layer and calls `lateStartup` back once, on the main thread.
void RunFrameworkInitialization(void (*lateStartup)());
// Runs the event loop on the main thread until the application quits.
void RuntimeRun();
// Ends the event loop (what the quit menu item does).
void QuitApplication();

// Hands an escaped exception to the platform's report: a modal message box naming its class
// and message (the testing seam records it instead). Safe from any thread.
void UnhandledException(std::exception_ptr exception);
// "ClassName: message" of an exception, as the report shows it.
std::string DescribeException(std::exception_ptr exception);

// The current open instance of the window class registered under `className`, or null.
std::shared_ptr<Window> GetImplicitWindow(std::string_view className);
// Every open window, in the order they were built.
std::vector<std::shared_ptr<Window>> OpenWindows();

// Shutdown, first step: the platform's own module-level state (its windows, the application
// object); worker runs still in flight are killed and joined first.
void ReleaseFrameworkState();

bool IsMainThread();
// Throws ThreadAccessingUIException naming `operation` when called off the main thread.
void CheckMainThread(const char* operation);
