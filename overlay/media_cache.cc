/*
 * Keeps the decoded or opened media files of the process and hands out their pictures by path.
 * GetFrame runs under the recursive lock: Ensure adds or reloads the entry through Find and Load,
 * then the picture comes from the decoded still or from the entry's video reader. Because the lock
 * is recursive, these methods can call one another while holding it.
 */
#include "overlay/media_cache.h"

#include <new>

#include "framework/module_entry.h"
#include "framework/paths.h"
#include "overlay/still_image.h"

namespace {

// The size of the buffer the media I/O library's path is passed in.
constexpr uint64_t kLibraryPathBytes = 260;

}  // namespace

MediaCache* MediaCache::Instance() {
  static MediaCache cache;
  return &cache;
}

void MediaCache::Init() {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  entries_.clear();
  LoadMediaIOLibrary();
}

void MediaCache::Clear() {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  entries_.clear();
}

// Clear destroys the cached readers first; CloseAllVideoReaders then closes readers still alive
// elsewhere and unloads the library.
void MediaCache::Shutdown() {
  Clear();
  CloseAllVideoReaders();
}

int32_t MediaCache::Find(const ZVUnicodeString& path) {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->path.Equals(path)) return static_cast<int32_t>(i);
  }
  return -1;
}

bool MediaCache::Ensure(const ZVUnicodeString& path) {
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  try {
    const int32_t index = Find(path);
    if (index < 0) {
      auto entry = std::make_unique<MediaCacheEntry>();
      entry->path = path;
      entry->still = std::make_unique<ImageBuffer>();
      // The entry is stored before it is loaded, so a failed load leaves it in the list with
      // loaded at 0 and the next request finds it and retries.
      entries_.push_back(std::move(entry));
      return Load(*entries_.back());
    }
    MediaCacheEntry& entry = *entries_[static_cast<size_t>(index)];
    return entry.loaded != 0 || Load(entry);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool MediaCache::Load(MediaCacheEntry& entry) {
  const ZVUnicodeString resolved = ResolveMediaPath(entry.path);
  entry.loaded = LoadStillImage(resolved.c_str(), entry.still.get()) ? 1 : 0;
  // Stills are tried first; only a file the still loader refuses is opened as a video.
  if (entry.loaded != 0) return true;
  auto reader = std::make_unique<MediaVideoReader>();
  if (reader->Open(MediaLibraryPath(resolved).c_str())) {
    entry.loaded = 1;
    entry.video = 1;
    entry.reader = std::move(reader);
  }
  return entry.loaded != 0;
}

bool MediaCache::GetFrame(const ZVUnicodeString& path, const FrameInfo* info, ImageBuffer* out) {
  if (info == nullptr || out == nullptr) return false;
  const std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!Ensure(path)) return false;
  // Find cannot give -1 here: Ensure succeeded and the lock has been held since.
  MediaCacheEntry& entry = *entries_[static_cast<size_t>(Find(path))];
  if (entry.video != 0) return entry.reader->ReadFrame(info->time, out);
  HostFrame frame{};
  out->AttachHostFrameCopy(*entry.still->ToHostFrame(&frame));
  return true;
}

ZVUnicodeString ResolveMediaPath(const ZVUnicodeString& path) {
  const PathLibrary paths;
  if (paths.FileExists(path)) return path;
  return paths.GetModuleFolder(ModuleHandle()) + L"/" + paths.GetFileNamePart(path);
}

ZVString MediaLibraryPath(const ZVUnicodeString& path) {
  ZVString narrow = path.ToUTF8();
  // A 259-byte text plus its terminator just fits; one of 260 bytes is cleared.
  if (narrow.Length() >= kLibraryPathBytes) narrow.Clear();
  return narrow;
}
