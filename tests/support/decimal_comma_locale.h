#pragma once
// A locale whose decimal point is a comma (German, as many desktops set it), made the
// calling thread's locale for the life of the object. A fresh machine has no such locale
// installed, so it is compiled from the system's locale sources into a temporary folder.

#include <locale.h>
#include <stdlib.h>

#include <string>

#include "tests/support/process.h"

namespace test_support {

class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    const TempDir folder;
    const std::string name = "de_DE.UTF-8";
    const ProcessResult built =
        RunProcess({"localedef", "-i", "de_DE", "-f", "UTF-8", folder.File(name)});
    // The locale's files are mapped into memory once it is made; the folder may then go.
    setenv("LOCPATH", folder.path().c_str(), 1);
    locale_ = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
    unsetenv("LOCPATH");
    if (locale_ == nullptr) {
      reason_ = "no decimal-comma locale: localedef -i de_DE -f UTF-8 exited with " +
                std::to_string(built.exit_code) + " (" + built.err + ")";
      return;
    }
    previous_ = uselocale(locale_);
  }
  ~DecimalCommaLocale() {
    if (locale_ == nullptr) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool active() const { return locale_ != nullptr; }
  // Why the locale could not be made.
  const std::string& reason() const { return reason_; }

 private:
  locale_t locale_ = nullptr;
  locale_t previous_ = nullptr;
  std::string reason_;
};

}  // namespace test_support
