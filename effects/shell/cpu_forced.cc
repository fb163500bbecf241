/*
 * Asks the product manager's GPU interface whether CPU rendering is forced; a missing manager or
 * interface counts as not forced.
 */
#include "effects/shell/effect_tables.h"
#include "framework/product_manager_interfaces.h"

namespace effect_shell {

bool IsCPUForcedByUser() {
  IProductManager* manager = GetProductManager();
  if (manager == nullptr) return false;
  void* out = nullptr;
  if (manager->QueryInterface(IID_IProductManagerGPU, &out) != S_OK || out == nullptr) return false;
  IProductManagerGPU* gpu = static_cast<IProductManagerGPU*>(out);
  const bool forced = gpu->IsCPUForced();
  // Gives back the reference QueryInterface added, once the answer is read.
  gpu->Release();
  return forced;
}

}  // namespace effect_shell
