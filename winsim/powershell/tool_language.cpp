// Windows translates its tools' output with the display language: labels, messages, the stock
// power schemes' names, and netsh's state words. The Dutch texts follow a Dutch Windows 10/11 as
// closely as this simulation knows it; the checks of the program must not depend on any of them.
#include "tool_language.h"

#include <utility>

namespace winsim::pwsh {

namespace {

constexpr std::pair<std::string_view, std::string_view> kDutch[] = {
    // powercfg
    {"Existing Power Schemes (* Active)", "Bestaande energiebeheerschema's (* Actief)"},
    {"Power Scheme GUID", "GUID van energiebeheerschema"},
    {"Subgroup GUID", "GUID van subgroep"},
    {"Power Setting GUID", "GUID van energie-instelling"},
    {"GUID Alias", "GUID-alias"},
    {"Minimum Possible Setting", "Minimaal mogelijke instelling"},
    {"Maximum Possible Setting", "Maximaal mogelijke instelling"},
    {"Possible Settings increment", "Mogelijke stapgrootte van instellingen"},
    {"Possible Settings units", "Mogelijke eenheden van instellingen"},
    {"Possible Setting Index", "Index van mogelijke instelling"},
    {"Possible Setting Friendly Name", "Beschrijvende naam van mogelijke instelling"},
    {"Current AC Power Setting Index", "Index van huidige wisselstroominstelling"},
    {"Current DC Power Setting Index", "Index van huidige gelijkstroominstelling"},
    {"Balanced", "Gebalanceerd"},
    {"High performance", "Hoge prestaties"},
    {"Power saver", "Energiebesparing"},
    {"Ultimate Performance", "Ultieme prestaties"},
    {"Processor power management", "Processorenergiebeheer"},
    {"USB settings", "USB-instellingen"},
    {"Processor performance core parking min cores",
     "Minimumaantal kernen voor parkeren van processorkernen"},
    {"Processor performance boost mode", "Modus voor prestatieverbetering van processor"},
    {"USB selective suspend setting", "Instelling voor selectieve USB-onderbreking"},
    {"Disabled", "Uitgeschakeld"},
    {"Enabled", "Ingeschakeld"},
    {"Aggressive", "Agressief"},
    {"Efficient Enabled", "Efficiënt ingeschakeld"},
    {"Efficient Aggressive", "Efficiënt agressief"},
    {"The power scheme, subgroup or setting specified does not exist.",
     "Het opgegeven energiebeheerschema, de subgroep of de instelling bestaat niet."},
    {"Invalid Parameters -- try \"/?\" for help", "Ongeldige parameters -- typ \"/?\" voor Help"},
    {"You do not have permission to enable or disable the Hibernate feature.",
     "U bent niet gemachtigd om de sluimerstand in of uit te schakelen."},
    // netsh
    {"Querying active state...", "Actieve status wordt opgevraagd..."},
    {"TCP Global Parameters", "Algemene TCP-parameters"},
    {"Receive-Side Scaling State", "Status van schalen aan ontvangstzijde"},
    {"Receive Window Auto-Tuning Level", "Niveau van automatisch afstemmen van ontvangstvenster"},
    {"Add-On Congestion Control Provider", "Invoegtoepassing voor congestiebeheer"},
    {"ECN Capability", "ECN-mogelijkheid"},
    {"RFC 1323 Timestamps", "RFC 1323-tijdstempels"},
    {"Receive Segment Coalescing State", "Status van samenvoegen van ontvangstsegmenten"},
    {"Fast Open", "Snel openen"},
    {"Proportional Rate Reduction", "Proportionele snelheidsvermindering"},
    {"Teredo Parameters", "Teredo-parameters"},
    {"enabled", "ingeschakeld"},
    {"disabled", "uitgeschakeld"},
    {"normal", "normaal"},
    {"restricted", "beperkt"},
    {"highlyrestricted", "zeer beperkt"},
    {"experimental", "experimenteel"},
    {"allowed", "toegestaan"},
    {"default", "standaard"},
    {"Ok.", "OK."},
    {"The following command was not found: ", "De volgende opdracht is niet gevonden: "},
    {"The requested operation requires elevation (Run as administrator).",
     "Voor de aangevraagde bewerking is uitbreiding van bevoegdheden vereist (Als administrator "
     "uitvoeren)."},
    {"One or more essential parameters were not entered.",
     "Een of meer essentiële parameters zijn niet opgegeven."},
    {"Verify the required parameters, and reenter them.",
     "Controleer de vereiste parameters en voer deze opnieuw in."},
};

}  // namespace

std::string tool_text(const winsim::Machine& machine, std::string_view english) {
  if (machine.session.language == winsim::Language::NlNl) {
    for (const auto& [source, dutch] : kDutch) {
      if (source == english) {
        return std::string(dutch);
      }
    }
  }
  return std::string(english);
}

}  // namespace winsim::pwsh
