#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "commands.h"
#include "winsim/machine/network.h"

namespace winsim::pwsh {

// The -InterfaceIndex argument of the NetAdapter, NetTCPIP and DnsClient cmdlets (UInt32[] in
// their documented syntax:
// learn.microsoft.com/powershell/module/dnsclient/set-dnsclientserveraddress, parameter set ByName,
// and the Get-NetAdapter and Get-NetIPInterface pages). Empty when it was not given; a value that
// is not a UInt32 ends the command as PowerShell's binding does.
Flow<std::vector<std::uint32_t>> interface_indexes(CommandCall& call);

// The cmdlets' error for an index no object has: "No MSFT_{class} objects found with property
// 'InterfaceIndex' equal to '{index}'.  Verify the value of the property and retry." These are
// CDXML cmdlets, whose not-found error is the cmdletization layer's: PowerShell's
// CmdletizationResources CimJob_NotFound_SimpleGranularCase_Equality, "No {2} objects found with
// property '{0}' equal to '{1}'.  Verify the value of the property and retry." (two blanks), id
// CmdletizationQuery_NotFound_{property}, CimJobException, the value (UInt32) as its target.
Flow<void> no_object_with_index(CommandCall& call, std::string_view cim_class, std::uint32_t index);

// A lone -InterfaceIndex filter: one such error for each index no adapter has, the others found
// as usual (PowerShell's cimSupport/cmdletization/cim/clientSideQuery.cs: GenerateNotFoundErrors
// gives, for a query with one filter, an error for each of its values that matched nothing).
Flow<void> report_unmatched_indexes(CommandCall& call, std::string_view cim_class,
                                    const std::vector<std::uint32_t>& indexes,
                                    const winsim::Network& network);

}  // namespace winsim::pwsh
