#pragma once
// MediaCache: the process-wide store behind every "Media File" parameter. A file named by
// a path text is loaded once, as a still picture (kept decoded) or as a video (kept open),
// and handed out as a view at the time of each frame. Entries are keyed by the path text
// exactly as given and live until the library is unloaded; an entry whose file could not
// be loaded is tried again on every request.
//
// Locks: the cache's lock is taken before a reader's, never the other way round.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/effect_contract.h"
#include "framework/image_buffer.h"
#include "framework/zv_string.h"
#include "overlay/media_video_reader.h"

struct MediaCacheEntry {
  ZVUnicodeString path;
  uint8_t loaded = 0;
  uint8_t video = 0;
  std::unique_ptr<ImageBuffer> still;
  std::unique_ptr<MediaVideoReader> reader;
};

class MediaCache {
 public:
  // The instance, made (and the media I/O library loaded) on the first call; shut down
  // when the library is unloaded.
  static MediaCache* Instance();

  // Makes out a view of the file's picture at the frame's time (no copy): a still stays
  // valid until the cache shuts down, a video frame until the next read of that file.
  // False when the file cannot be loaded or the frame cannot be read.
  bool GetFrame(const ZVUnicodeString& path, const FrameInfo* info, ImageBuffer* out);
  // Finds or adds the entry and loads it unless it is loaded; true when loaded.
  bool Ensure(const ZVUnicodeString& path);
  // The entry's index, or -1.
  int32_t Find(const ZVUnicodeString& path);

  void Init();
  // Destroys every reader and still picture and removes the entries.
  void Clear();
  // Clear, then closes every video reader and unloads the media I/O library.
  void Shutdown();

  MediaCache(const MediaCache&) = delete;
  MediaCache& operator=(const MediaCache&) = delete;

 private:
  MediaCache() { Init(); }
  ~MediaCache() { Shutdown(); }

  bool Load(MediaCacheEntry& entry);

  std::recursive_mutex lock_;
  std::vector<std::unique_ptr<MediaCacheEntry>> entries_;
};

// The path to load from: path when a file exists there, else the file-name part of path
// in the folder of this module.
ZVUnicodeString ResolveMediaPath(const ZVUnicodeString& path);

// The narrow text the media I/O library is given for a path: its UTF-8 form, empty when
// that does not fit a 260-byte buffer with its terminator.
ZVString MediaLibraryPath(const ZVUnicodeString& path);
