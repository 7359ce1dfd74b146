/*
 * The shared mask and gateway options, each with its long name, short name and help text.
 */
#include "tools/tq7ctl/common/address_options.h"

namespace tq7ctl::option {

const cmdline::Option kMask{"--mask", "M", "the subnet mask, dotted IPv4"};
const cmdline::Option kGateway{"--gateway", "G", "the default gateway, dotted IPv4"};

}  // namespace tq7ctl::option
