/*
 * Fixes the binary contract between the product manager and its callers: three vtables, the
 * identifiers that select them, and a packed record for the host's identity. GetProductManager
 * gives the main interface, and QueryInterface leads from there to the other two, which belong to
 * the same object and share its options. The number after a method is its vtable slot, counted
 * from 3 because IUnknown fills slots 0 to 2. Callers find a method by that position, so order and
 * signatures have to stay as they are.
 */
#pragma once
// The three interfaces of the product manager, the process-wide object that keeps the
// product's options, its resources and its dialogs. Slots the library does not use are
// reserved: they keep their positions and do nothing.

#include <cstdint>

#include "framework/version_info.h"
#include "framework/zv_string.h"
#include "platform/win_types.h"

// A declaration is enough here, as the interfaces only pass pointers to it; the same holds for
// HostInfo.
class IEffectLibrary;
struct HostInfo;

// The host's extended identity. The manager stores the numbers and the text and hands them
// back; it does not interpret them.
#pragma pack(push, 4)
struct HostInfoEx {
  // The caller fills this in for GetHostInfoEx as well, since an output record with too small a
  // size is ignored too.
  uint32_t size;  // of the record; records below sizeof(HostInfoEx) are ignored
  const char* host_name;
  const wchar_t* help;  // help file name or address
  uint32_t host_number0;
  uint32_t host_number1;
  uint8_t extended_numbers[12];
  const char* extended_text;
  uint8_t reserved[8];  // written as 0 by the manager
};
#pragma pack(pop)
static_assert(sizeof(HostInfoEx) == 56);

// Callers compiled with this header carry the value in their own binaries, so changing it makes
// QueryInterface refuse them.
inline constexpr IID IID_IProductManager = {
    0x163CDC02, 0xE804, 0x488A, {0x99, 0x44, 0x0A, 0x5E, 0xA1, 0x47, 0x9D, 0xC0}};
inline constexpr IID IID_IProductManagerGPU = {
    0xBDCA0E65, 0x4CC9, 0x4D5B, {0x88, 0x00, 0xF8, 0xA8, 0xD2, 0x64, 0xC5, 0xFA}};
// IProductManagerEx answers to each of these.
inline constexpr IID IID_IProductManagerEx[] = {
    {0x7D0A7DE0, 0xCE3F, 0x477B, {0x99, 0x24, 0x1A, 0xFD, 0x9F, 0x63, 0x09, 0x52}},
    {0x56CE482E, 0xB2AB, 0x4E0D, {0xA4, 0x29, 0xB2, 0x32, 0xEB, 0x28, 0xB6, 0xC0}},
    {0x19EA6531, 0x2F2F, 0x4646, {0x95, 0x0F, 0xEB, 0xA6, 0x59, 0x61, 0x3D, 0x60}},
    {0xFDA63050, 0x92AF, 0x4B60, {0xA9, 0x97, 0x78, 0x4D, 0xC9, 0x1A, 0x94, 0x1F}},
};

// Dropping even an unused slot shifts everything behind it: without ReservedManager4,
// ReloadOptions would move from 6 to 5 and existing callers would reach the wrong method.
class IProductManager : public IUnknown {
 public:
  virtual bool SetHost(void* host) = 0;                                                  // 3
  // Reserved slots have an empty body instead of being pure, so the implementing class need not
  // define them.
  virtual void ReservedManager4() {}                                                     // 4
  virtual void ReservedManager5() {}                                                     // 5
  virtual void ReloadOptions() = 0;                                                      // 6
  virtual void ReservedManager7() {}                                                     // 7
  virtual bool Initialize(HMODULE module, IEffectLibrary* library) = 0;                  // 8
  virtual bool SetVersionInfo(const char* productName, const VersionInfo* version) = 0;  // 9
  virtual void ShowOptionsDialog(HWND parent, uint8_t flag) = 0;                         // 10
  virtual uint8_t GetKnobsDragVertical() = 0;                                            // 11
  virtual void ShowHelp(HWND parent, uint32_t topic, uint8_t externalViewer) = 0;        // 12
  virtual void SetLanguage(const char* code) = 0;                                        // 13
  virtual uint8_t GetCropOverscan() = 0;                                                 // 14
  virtual void SetOptionFlags(uint32_t mask, uint8_t hide) = 0;                          // 15
  virtual void ReservedManager16() {}                                                    // 16
  virtual bool SetHostInfo(const HostInfo* info) = 0;                                    // 17
  // Points into the manager's own buffer, which the next SetVersionInfo overwrites; a caller that
  // needs the name for longer copies it.
  virtual const char* GetProductName() = 0;                                              // 18
  virtual ZVUnicodeString GetResourceLibraryName() = 0;                                  // 19
  virtual ZVUnicodeString GetModuleFileName() = 0;                                       // 20
  virtual ZVUnicodeString GetModulePath(ZVUnicodeString fileName) = 0;                   // 21
  virtual void ReservedManager22() {}                                                    // 22
  virtual void ReservedManager23() {}                                                    // 23
  virtual void ReservedManager24() {}                                                    // 24
  virtual intptr_t OptionsDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                     intptr_t lparam) = 0;  // 25
  virtual intptr_t UpdateDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                    intptr_t lparam) = 0;  // 26
  virtual intptr_t GPUReportDialogProc(HWND dialog, uint32_t message, uintptr_t wparam,
                                       intptr_t lparam) = 0;  // 27

 protected:
  // Protected, so nobody can delete the static object through an interface, and not virtual, so it
  // adds no vtable entries. The other two interfaces do the same.
  ~IProductManager() = default;
};

// Fifteen reserved slots, 3 to 17, put the one working method at 18.
class IProductManagerGPU : public IUnknown {
 public:
  virtual void ReservedGPU3() {}
  virtual void ReservedGPU4() {}
  virtual void ReservedGPU5() {}
  virtual void ReservedGPU6() {}
  virtual void ReservedGPU7() {}
  virtual void ReservedGPU8() {}
  virtual void ReservedGPU9() {}
  virtual void ReservedGPU10() {}
  virtual void ReservedGPU11() {}
  virtual void ReservedGPU12() {}
  virtual void ReservedGPU13() {}
  virtual void ReservedGPU14() {}
  virtual void ReservedGPU15() {}
  virtual void ReservedGPU16() {}
  virtual void ReservedGPU17() {}
  virtual bool IsCPUForced() = 0;  // 18

 protected:
  ~IProductManagerGPU() = default;
};

class IProductManagerEx : public IUnknown {
 public:
  virtual void ReservedEx3() {}
  virtual void ReservedEx4() {}
  virtual void ReservedEx5() {}
  virtual void ReservedEx6() {}
  virtual void ReservedEx7() {}
  virtual void ReservedEx8() {}
  virtual void ReservedEx9() {}
  virtual void ReservedEx10() {}
  virtual void ReservedEx11() {}
  virtual void ReservedEx12() {}
  virtual void ReservedEx13() {}
  virtual void ReservedEx14() {}
  virtual void ReservedEx15() {}
  virtual void ReservedEx16() {}
  virtual void ReservedEx17() {}
  virtual void ReservedEx18() {}
  virtual void ReservedEx19() {}
  virtual void ReservedEx20() {}
  virtual void SetHelpCollection(const char* name) = 0;  // 21
  virtual void ReservedEx22() {}
  // Has the same signature as slot 6 of IProductManager, so a single override in CProductManager
  // serves both tables.
  virtual void ReloadOptions() = 0;  // 23
  virtual void ReservedEx24() {}
  virtual void ReservedEx25() {}
  virtual void ReservedEx26() {}
  // The extra first parameter makes this a different function from the one in IProductManager, so
  // it needs an override of its own.
  virtual void ShowOptionsDialog(void* unused, HWND parent, uint8_t flag) = 0;  // 27
  virtual void ReservedEx28() {}
  virtual void SetHostInfoEx(const HostInfoEx* info) = 0;  // 29
  virtual void GetHostInfoEx(HostInfoEx* out) = 0;         // 30
  virtual void ReservedEx31() {}
  virtual void ReservedEx32() {}
  virtual void ReservedEx33() {}
  virtual void ReservedEx34() {}

 protected:
  ~IProductManagerEx() = default;
};

// The process's product manager, through its main interface; not counted, so callers
// need not release it.
IProductManager* GetProductManager();
