/*
 * Routes user-interface requests to one process-wide backend and supplies the headless one used
 * when none is installed. The free functions at the end look the backend up anew on each call, so
 * a ScopedUserInterface takes effect at once for later requests. The headless backend reports on
 * standard error what it was asked to show and answers without waiting for anyone.
 */
#include "platform/user_interface.h"

#include <atomic>
#include <cstdio>

#include "platform/code_page.h"
#include "platform/dialog_window.h"

namespace platform {
namespace {

// Not owned: whoever installs a backend must keep it alive until it is taken out again. Null
// stands for the headless one.
std::atomic<UserInterface*> installed{nullptr};

HeadlessUserInterface& Headless() {
  // Built on first use, so a request made while other static objects are still being initialised
  // finds it ready.
  static HeadlessUserInterface headless;
  return headless;
}

}  // namespace

MessageBoxAnswer DefaultAnswer(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::kOk:
    case MessageBoxButtons::kOkCancel:
      return MessageBoxAnswer::kOk;
  }
  // Reached only for a value that is not one of the enumerators.
  return MessageBoxAnswer::kOk;
}

MessageBoxAnswer HeadlessUserInterface::ShowMessageBox(const MessageBoxRequest& request) {
  std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
  return DefaultAnswer(request.buttons);
}

std::optional<std::wstring> HeadlessUserInterface::ShowFileDialog(
    const FileDialogRequest& request) {
  // A title that cannot be converted is reported as "?", so the message is still written.
  const std::string title = WideToUtf8(request.title).value_or("?");
  std::fprintf(stderr, "%s: no screen to show the file dialog on; cancelled\n", title.c_str());
  return std::nullopt;
}

bool HeadlessUserInterface::ShowDialog(DialogWindow& dialog) {
  const std::string title = WideToUtf8(dialog.contents().title).value_or("?");
  std::fprintf(stderr, "%s: no screen to show the dialog on\n", title.c_str());
  return false;
}

HWND HeadlessUserInterface::TopLevelWindow() {
  return nullptr;
}

std::optional<int> HeadlessUserInterface::ScreenPixelsPerInch() {
  return std::nullopt;
}

// Nothing can be opened without a screen: the request is reported and fails.
bool HeadlessUserInterface::ShellOpen(const ShellOpenRequest& request) {
  const std::string target = WideToUtf8(request.target).value_or("?");
  std::fprintf(stderr, "no screen to open %s on\n", target.c_str());
  return false;
}

bool HeadlessUserInterface::ShowHelp(const HelpRequest& request) {
  const std::string file = WideToUtf8(request.file).value_or("?");
  std::fprintf(stderr, "no screen to show help topic %u of %s on\n",
               static_cast<unsigned>(request.topic), file.c_str());
  return false;
}

UserInterface& CurrentUserInterface() {
  // The acquire pairs with the release on installing, so another thread that sees the pointer also
  // sees the backend fully constructed.
  UserInterface* backend = installed.load(std::memory_order_acquire);
  return backend != nullptr ? *backend : Headless();
}

// Scopes nest: installing A and then B makes B remember A, and ending B's scope brings A back.
// They must end in reverse order, or a backend that is already gone could be put back.
ScopedUserInterface::ScopedUserInterface(UserInterface* backend)
    : previous_(installed.exchange(backend, std::memory_order_acq_rel)) {}

ScopedUserInterface::~ScopedUserInterface() {
  installed.store(previous_, std::memory_order_release);
}

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
  return CurrentUserInterface().ShowMessageBox(request);
}

std::optional<std::wstring> ShowFileDialog(const FileDialogRequest& request) {
  return CurrentUserInterface().ShowFileDialog(request);
}

HWND TopLevelWindow() {
  return CurrentUserInterface().TopLevelWindow();
}

std::optional<int> ScreenPixelsPerInch() {
  return CurrentUserInterface().ScreenPixelsPerInch();
}

bool ShellOpen(const ShellOpenRequest& request) {
  return CurrentUserInterface().ShellOpen(request);
}

bool ShowHelp(const HelpRequest& request) {
  return CurrentUserInterface().ShowHelp(request);
}

}  // namespace platform
