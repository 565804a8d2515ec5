// Windows translates its tools' output with the display language: labels, messages, the stock
// power schemes' names, netsh's state words, sc.exe's failure line and the system's messages. The
// Dutch texts follow a Dutch Windows 10/11 as closely as this simulation knows it; the checks of
// the program must not depend on any of them.
//
// Sources: for most of these texts none was found. Searches of Microsoft's documentation,
// GitHub issues and public pages (powercfg /list and /query listings, sc.exe failures, netsh
// listings in Dutch, German and French) gave no published output to check them against; they are
// the stand-in's best knowledge, not facts, and docs/windows-check.md lists them as waiting for a
// real PC. Found: the issue report from a Dutch PC quoted in docs/windows-check.md ("Het
// opgegeven energiebeheerschema…"), and the German plan names Ausbalanciert, Höchstleistung and
// Energiesparmodus (wiki.xonex.eu/windows-client/449-power-plans-power-management). The French
// blank before a colon follows French typography as Windows applies it; no listing was found.
#include "tool_language.h"

#include <span>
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
    // sc.exe: its failure word and the system's messages for the codes it reports
    {"FAILED", "MISLUKT"},
    {"Access is denied.", "Toegang geweigerd."},
    {"An instance of the service is already running.",
     "Er wordt al een exemplaar van de service uitgevoerd."},
    {"The service cannot be started, either because it is disabled or because it has no "
     "enabled devices associated with it.",
     "De service kan niet worden gestart omdat deze is uitgeschakeld of omdat er geen "
     "ingeschakelde apparaten aan zijn gekoppeld."},
    {"The specified service does not exist as an installed service.",
     "De opgegeven service bestaat niet als geïnstalleerde service."},
    {"The service has not been started.", "De service is niet gestart."},
    {"The parameter is incorrect.", "De parameter is onjuist."},
};

// German and French Windows, likewise. French labels are long, hold spaces and the typographic
// apostrophe (U+2019), and put a space before a colon.
constexpr std::pair<std::string_view, std::string_view> kGerman[] = {
    {"Existing Power Schemes (* Active)", "Vorhandene Energieschemas (* Aktiv)"},
    {"Power Scheme GUID", "GUID des Energieschemas"},
    {"Subgroup GUID", "GUID der Untergruppe"},
    {"Power Setting GUID", "GUID der Energieeinstellung"},
    {"GUID Alias", "GUID-Alias"},
    {"Minimum Possible Setting", "Minimale mögliche Einstellung"},
    {"Maximum Possible Setting", "Maximale mögliche Einstellung"},
    {"Possible Settings increment", "Schrittweite der möglichen Einstellungen"},
    {"Possible Settings units", "Einheiten der möglichen Einstellungen"},
    {"Possible Setting Index", "Index der möglichen Einstellung"},
    {"Possible Setting Friendly Name", "Angezeigter Name der möglichen Einstellung"},
    {"Current AC Power Setting Index", "Index der aktuellen Wechselstromeinstellung"},
    {"Current DC Power Setting Index", "Index der aktuellen Gleichstromeinstellung"},
    {"Balanced", "Ausbalanciert"},
    {"High performance", "Höchstleistung"},
    {"Power saver", "Energiesparmodus"},
    {"Ultimate Performance", "Ultimative Leistung"},
    {"Processor power management", "Prozessorenergieverwaltung"},
    {"USB settings", "USB-Einstellungen"},
    {"Processor performance core parking min cores",
     "Mindestanzahl Kerne für das Parken von Prozessorkernen"},
    {"Processor performance boost mode", "Modus für Prozessorleistungssteigerung"},
    {"USB selective suspend setting", "Einstellung für selektives USB-Energiesparen"},
    {"Disabled", "Deaktiviert"},
    {"Enabled", "Aktiviert"},
    {"Aggressive", "Aggressiv"},
    {"Efficient Enabled", "Effizient aktiviert"},
    {"Efficient Aggressive", "Effizient aggressiv"},
    {"The power scheme, subgroup or setting specified does not exist.",
     "Das angegebene Energieschema, die Untergruppe oder die Einstellung ist nicht vorhanden."},
    {"Invalid Parameters -- try \"/?\" for help",
     "Ungültige Parameter -- Geben Sie \"/?\" ein, um die Hilfe anzuzeigen."},
    {"You do not have permission to enable or disable the Hibernate feature.",
     "Sie sind nicht berechtigt, den Ruhezustand zu aktivieren oder zu deaktivieren."},
    {"Querying active state...", "Der aktive Status wird abgefragt..."},
    {"TCP Global Parameters", "Globale TCP-Parameter"},
    {"Receive-Side Scaling State", "Status der empfangsseitigen Skalierung"},
    {"Receive Window Auto-Tuning Level", "Autom. Optimierungsgrad Empfangsfenster"},
    {"Add-On Congestion Control Provider", "Add-On-Überlastungssteuerungsanbieter"},
    {"ECN Capability", "ECN-Fähigkeit"},
    {"RFC 1323 Timestamps", "RFC 1323-Zeitstempel"},
    {"Receive Segment Coalescing State", "Status der Empfangssegmentzusammenführung"},
    {"Fast Open", "Fast Open"},
    {"Proportional Rate Reduction", "Proportionale Ratenreduzierung"},
    {"Teredo Parameters", "Teredo-Parameter"},
    {"enabled", "aktiviert"},
    {"disabled", "deaktiviert"},
    {"normal", "normal"},
    {"restricted", "eingeschränkt"},
    {"highlyrestricted", "stark eingeschränkt"},
    {"experimental", "experimentell"},
    {"allowed", "zugelassen"},
    {"default", "Standard"},
    {"Ok.", "OK."},
    {"The following command was not found: ", "Der folgende Befehl wurde nicht gefunden: "},
    {"The requested operation requires elevation (Run as administrator).",
     "Der angeforderte Vorgang erfordert erhöhte Rechte (Als Administrator ausführen)."},
    {"One or more essential parameters were not entered.",
     "Mindestens ein erforderlicher Parameter wurde nicht angegeben."},
    {"Verify the required parameters, and reenter them.",
     "Überprüfen Sie die erforderlichen Parameter, und geben Sie sie erneut ein."},
    {"FAILED", "FEHLER"},
    {"Access is denied.", "Zugriff verweigert"},
    {"An instance of the service is already running.",
     "Es wird bereits eine Instanz des Dienstes ausgeführt."},
    {"The service cannot be started, either because it is disabled or because it has no "
     "enabled devices associated with it.",
     "Der angegebene Dienst kann nicht gestartet werden. Er ist deaktiviert oder nicht mit "
     "aktivierten Geräten verbunden."},
    {"The specified service does not exist as an installed service.",
     "Der angegebene Dienst ist kein installierter Dienst."},
    {"The service has not been started.", "Der Dienst wurde nicht gestartet."},
    {"The parameter is incorrect.", "Falscher Parameter."},
};

constexpr std::pair<std::string_view, std::string_view> kFrench[] = {
    {"Existing Power Schemes (* Active)", "Modes de gestion de l’alimentation existants (* Actif)"},
    {"Power Scheme GUID", "GUID du mode de gestion de l’alimentation"},
    {"Subgroup GUID", "GUID du sous-groupe"},
    {"Power Setting GUID", "GUID du paramètre d’alimentation"},
    {"GUID Alias", "Alias GUID"},
    {"Minimum Possible Setting", "Paramètre minimal possible"},
    {"Maximum Possible Setting", "Paramètre maximal possible"},
    {"Possible Settings increment", "Incrément des paramètres possibles"},
    {"Possible Settings units", "Unités des paramètres possibles"},
    {"Possible Setting Index", "Index du paramètre possible"},
    {"Possible Setting Friendly Name", "Nom convivial du paramètre possible"},
    {"Current AC Power Setting Index",
     "Index actuel du paramètre d’alimentation en courant alternatif"},
    {"Current DC Power Setting Index",
     "Index actuel du paramètre d’alimentation en courant continu"},
    {"Balanced", "Utilisation normale"},
    {"High performance", "Performances élevées"},
    {"Power saver", "Économie d’énergie"},
    {"Ultimate Performance", "Performances optimales"},
    {"Processor power management", "Gestion de l’alimentation du processeur"},
    {"USB settings", "Paramètres USB"},
    {"Processor performance core parking min cores",
     "Nombre minimal de cœurs en mode parking du processeur"},
    {"Processor performance boost mode", "Mode d’optimisation des performances du processeur"},
    {"USB selective suspend setting", "Paramètre de la suspension sélective USB"},
    {"Disabled", "Désactivé"},
    {"Enabled", "Activé"},
    {"Aggressive", "Agressif"},
    {"Efficient Enabled", "Activé efficace"},
    {"Efficient Aggressive", "Agressif efficace"},
    {"The power scheme, subgroup or setting specified does not exist.",
     "Le mode de gestion de l’alimentation, le sous-groupe ou le paramètre "
     "spécifié n’existe pas."},
    {"Invalid Parameters -- try \"/?\" for help",
     "Paramètres non valides -- essayez \"/?\" pour obtenir de l’aide"},
    {"You do not have permission to enable or disable the Hibernate feature.",
     "Vous n’avez pas l’autorisation d’activer ou de désactiver la "
     "fonctionnalité de mise en veille prolongée."},
    {"Querying active state...", "Interrogation de l’état actif..."},
    {"TCP Global Parameters", "Paramètres globaux TCP"},
    {"Receive-Side Scaling State", "État de mise à l’échelle côté réception"},
    {"Receive Window Auto-Tuning Level",
     "Niveau de paramétrage automatique de la fenêtre de réception"},
    {"Add-On Congestion Control Provider", "Fournisseur complémentaire de contrôle de congestion"},
    {"ECN Capability", "Fonctionnalité ECN"},
    {"RFC 1323 Timestamps", "Horodatages RFC 1323"},
    {"Receive Segment Coalescing State", "État du regroupement de segments côté réception"},
    {"Fast Open", "Ouverture rapide"},
    {"Proportional Rate Reduction", "Réduction proportionnelle du débit"},
    {"Teredo Parameters", "Paramètres Teredo"},
    {"enabled", "activé"},
    {"disabled", "désactivé"},
    {"normal", "normal"},
    {"restricted", "restreint"},
    {"highlyrestricted", "très restreint"},
    {"experimental", "expérimental"},
    {"allowed", "autorisé"},
    {"default", "par défaut"},
    {"Ok.", "Ok."},
    {"The following command was not found: ", "La commande suivante est introuvable : "},
    {"The requested operation requires elevation (Run as administrator).",
     "L’opération demandée nécessite une élévation (Exécuter "
     "en tant qu’administrateur)."},
    {"One or more essential parameters were not entered.",
     "Un ou plusieurs paramètres essentiels n’ont pas été entrés."},
    {"Verify the required parameters, and reenter them.",
     "Vérifiez les paramètres requis, puis entrez-les à nouveau."},
    {"FAILED", "échec(s)"},
    {"Access is denied.", "Accès refusé."},
    {"An instance of the service is already running.", "Une instance du service s’exécute déjà."},
    {"The service cannot be started, either because it is disabled or because it has no "
     "enabled devices associated with it.",
     "Le service ne peut pas être démarré, soit parce qu’il a été désactivé, soit parce qu’il "
     "n’a pas de périphériques activés associés."},
    {"The specified service does not exist as an installed service.",
     "Le service spécifié n’existe pas en tant que service installé."},
    {"The service has not been started.", "Le service n’a pas été démarré."},
    {"The parameter is incorrect.", "Paramètre incorrect."},
};

}  // namespace

std::string_view label_colon(const winsim::Machine& machine) {
  return machine.session.language == winsim::Language::FrFr ? " :" : ":";
}

std::string tool_text(const winsim::Machine& machine, std::string_view english) {
  std::span<const std::pair<std::string_view, std::string_view>> table;
  switch (machine.session.language) {
    case winsim::Language::NlNl:
      table = kDutch;
      break;
    case winsim::Language::DeDe:
      table = kGerman;
      break;
    case winsim::Language::FrFr:
      table = kFrench;
      break;
    case winsim::Language::EnUs:
      break;
  }
  for (const auto& [source, translated] : table) {
    if (source == english) {
      return std::string(translated);
    }
  }
  return std::string(english);
}

}  // namespace winsim::pwsh
