#pragma once
// The handful of Windows-flavoured types that the plug-in's interfaces and records are
// written in. They keep the sizes and values a host expects; nothing here imitates a
// Windows header beyond these names.

#include <cstdint>
#include <cstring>

using HRESULT = int32_t;
using BOOL = int32_t;
using HWND = void*;
using HMODULE = void*;
using HKEY = void*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// A 128-bit interface identifier in its usual memory layout.
struct GUID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];

  friend bool operator==(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
  }
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using REFIID = const IID&;

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Base of every interface: three slots, reference counted, no virtual destructor (a
// destructor would take slots). Objects are destroyed by their own Release.
class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

// The deleter of a std::unique_ptr that owns one reference to an interface.
struct ReleaseInterface {
  void operator()(IUnknown* object) const { object->Release(); }
};
