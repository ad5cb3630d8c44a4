// The one registry of installed platform services.
#include "platform/Platform.h"

namespace plat {
namespace {
Services g_services;
}

Services& Sys() { return g_services; }
void Install(const Services& services) { g_services = services; }

}  // namespace plat
