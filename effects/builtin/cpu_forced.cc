/*
 * Reads the CPU-forced flag through the product manager's GPU interface, and answers false when
 * either cannot be had.
 */
#include "effects/builtin/builtin_effect.h"
#include "framework/product_manager_interfaces.h"

namespace builtin {

bool IsCPUForcedByUser() {
  IProductManager* manager = GetProductManager();
  if (manager == nullptr) return false;
  void* out = nullptr;
  if (manager->QueryInterface(IID_IProductManagerGPU, &out) != S_OK || out == nullptr) return false;
  IProductManagerGPU* gpu = static_cast<IProductManagerGPU*>(out);
  const bool forced = gpu->IsCPUForced();
  // Drops the reference QueryInterface took; the flag is read first, as gpu may not outlive this.
  gpu->Release();
  return forced;
}

}  // namespace builtin
