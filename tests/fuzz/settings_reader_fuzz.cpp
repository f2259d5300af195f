// libFuzzer harness: the reader of "vxset.dat" and "vxview.dat" on any bytes, then the lookups
// that the workbench makes.
#include <cstdint>

#include "workbench/document/ConfigStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace quilo;
  TConfig config("unused");
  if (!config.LoadFromBytes({data, size})) return 0;
  for (const char *key : {"ZamieniajOperator", "NazwaCzcionki", "RozmiarCzcionki", "Interface", "dpNavigatorfloatingDock"}) {
    const Variant v = config.GetValue(key, Variant::FromInt(0));
    (void)v;
  }
  config.SetValue("Interface", Variant::FromText("Office2003"));
  return 0;
}
