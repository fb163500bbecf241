#pragma once
// The user interface the library shows: message boxes, file dialogs and modal dialogs
// (dialog_window.h), files and addresses opened through the desktop, help files, and the
// process's top-level window that owns them. Every request goes through one replaceable
// backend. The default backend is headless: a message box writes its caption and text to
// standard error and answers its default button, a file dialog answers "cancelled", a
// dialog is not shown, a file, address or help file to open is written to standard error
// and reported as not opened, and there is neither a top-level window nor a screen. Tests install a
// ScriptedUserInterface (scripted_user_interface.h).
//
// A backend is a UserInterface; each kind of request is one virtual function, so a new
// kind is one more function in the interface and in each backend.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

class DialogWindow;

enum class MessageBoxButtons { kOk, kOkCancel };
enum class MessageBoxIcon { kNone, kError, kWarning, kInformation };
// The button that closed a box.
enum class MessageBoxAnswer { kOk, kCancel };

struct MessageBoxRequest {
  HWND owner = nullptr;  // null: no owner window
  std::string caption;   // UTF-8
  std::string text;      // UTF-8; "\n" breaks lines
  MessageBoxButtons buttons = MessageBoxButtons::kOk;
  MessageBoxIcon icon = MessageBoxIcon::kNone;
};

// The answer of a box closed without a choice: its first button.
MessageBoxAnswer DefaultAnswer(MessageBoxButtons buttons);

enum class FileDialogKind { kOpen, kSave };

// One entry of a file dialog's type list, "Preset Files (*.fxp)" with "*.fxp".
struct FileFilter {
  std::wstring label;
  std::wstring pattern;
};

struct FileDialogRequest {
  HWND owner = nullptr;
  FileDialogKind kind = FileDialogKind::kOpen;
  std::wstring title;
  std::vector<FileFilter> filters;  // the first one is selected
  std::wstring default_extension;   // appended when the user types a name without one
  bool file_must_exist = false;
  bool path_must_exist = false;
  bool confirm_overwrite = false;
};

// A file or an address to open with the program the desktop associates with it, shown
// normally. The target is handed on as one argument, never through a command interpreter,
// so no text in it can change what is run.
struct ShellOpenRequest {
  HWND owner = nullptr;
  std::wstring target;  // an absolute path or an address
};

// A compiled help file to open at one of its topics.
struct HelpRequest {
  HWND owner = nullptr;
  std::wstring file;               // absolute path
  uint32_t topic = 0;              // the topic's map identifier
  bool external_viewer = false;    // in a viewer program of its own, else in this process
  std::wstring working_directory;  // the external viewer's
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Modal: returns when the box is closed.
  virtual MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) = 0;
  // Modal: the chosen path, or nothing when the user cancelled.
  virtual std::optional<std::wstring> ShowFileDialog(const FileDialogRequest& request) = 0;
  // Modal: starts the dialog, lets the user work it and returns once it has ended; false
  // when it cannot be shown (the dialog is then left untouched).
  virtual bool ShowDialog(DialogWindow& dialog) = 0;
  // The topmost top-level window of this process, or null when it has none.
  virtual HWND TopLevelWindow() = 0;
  // The screen's horizontal pixels per inch; nothing without a screen.
  virtual std::optional<int> ScreenPixelsPerInch() = 0;
  // Not modal: true once the target has been handed to its program.
  virtual bool ShellOpen(const ShellOpenRequest& request) = 0;
  // Not modal: true once the help file is being shown.
  virtual bool ShowHelp(const HelpRequest& request) = 0;
};

// The backend of a process that has no screen.
class HeadlessUserInterface : public UserInterface {
 public:
  MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::wstring> ShowFileDialog(const FileDialogRequest& request) override;
  bool ShowDialog(DialogWindow& dialog) override;
  HWND TopLevelWindow() override;
  std::optional<int> ScreenPixelsPerInch() override;
  bool ShellOpen(const ShellOpenRequest& request) override;
  bool ShowHelp(const HelpRequest& request) override;
};

// The backend in use: the installed one, else the headless one.
UserInterface& CurrentUserInterface();

// Installs backend for the lifetime of this object (null: the headless one) and puts the
// previous backend back afterwards. Install and remove backends while nothing is shown.
class ScopedUserInterface {
 public:
  explicit ScopedUserInterface(UserInterface* backend);
  ~ScopedUserInterface();
  ScopedUserInterface(const ScopedUserInterface&) = delete;
  ScopedUserInterface& operator=(const ScopedUserInterface&) = delete;

 private:
  UserInterface* previous_;
};

// Shortcuts to the current backend.
MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request);
std::optional<std::wstring> ShowFileDialog(const FileDialogRequest& request);
HWND TopLevelWindow();
std::optional<int> ScreenPixelsPerInch();
bool ShellOpen(const ShellOpenRequest& request);
bool ShowHelp(const HelpRequest& request);

}  // namespace platform
