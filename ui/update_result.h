#pragma once
// UpdateResult: what the last check for a newer version of the product found.

#include "framework/zv_string.h"

class TranslationHelper;

class UpdateResult {
 public:
  // No update, empty texts; helper (not owned) translates the texts it shows.
  explicit UpdateResult(TranslationHelper* helper) : helper_(helper) {}

  bool update_available() const { return update_available_; }
  const ZVUnicodeString& message() const { return message_; }
  const ZVString& download_path() const { return download_path_; }
  TranslationHelper* helper() const { return helper_; }

 private:
  bool update_available_ = false;
  ZVUnicodeString message_;
  ZVString download_path_;
  TranslationHelper* helper_;
};
