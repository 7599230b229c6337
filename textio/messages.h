#pragma once
// Every text the program shows, in one place. UTF-8.

#include <string>
#include <string_view>

namespace keno {

inline constexpr const char *ProgramTag = "Korvanex/2012";

namespace text {
inline const std::string windowCaption =
    std::string(" Legtöbbet húzott szám 10-, 9-s, 8-s") + std::string(28, ' ') + ProgramTag;
inline constexpr const char *option10 = "10";
inline constexpr const char *option9 = "9";
inline constexpr const char *option8 = "8";
inline constexpr const char *loadButton = "Betölt";
inline constexpr const char *scanButton = "Életút";
inline constexpr const char *exitButton = "Kilép";
inline constexpr const char *overviewButton = "Összesítő";
inline constexpr const char *updateButton = "Frissítés";
inline constexpr const char *updateDialogTitle = "A lottózó Keno eredményei (keno.csv)";
inline constexpr const char *updateDialogFilter = "Keno eredmények (*.csv)";
inline constexpr const char *updateWorking = "A KENO.OLD frissül…";
inline constexpr const char *overviewSaveButton = "Mentés";
inline constexpr const char *overviewCancel = "Mégse";
inline constexpr const char *overviewWorking = "Összesítő készül…";
inline constexpr const char *resultListTip = " Click a listára, majd  L  vagy  l  megnyomására ment.  ";

inline constexpr const char *noSelection = "Nincs listasor kijelölve !";
inline constexpr const char *noRowsLoaded = "Nincs betöltött kombináció !";
inline constexpr const char *overviewNoMemory = "Nincs elég memória az összesítőhöz !";

// The overview table's first columns; "j találat" columns follow, from K - 1 down to 0.
inline constexpr const char *overviewColumns[] = {"Kombináció", "Telitalálat", "Utolsó telitalálat", "Azóta",
                                                  "Leghosszabb szünet"};
inline std::string hitsColumn(int j) { return std::to_string(j) + " találat"; }

inline constexpr const char *expectedRow = "Várható";
inline constexpr const char *combinationsTab = "Kombinációk";
inline constexpr const char *numbersTab = "Számok";
inline constexpr const char *numbersColumns[] = {"Szám", "Húzva", "Várható", "Eltérés", "Utolsó húzás", "Azóta",
                                                 "Leghosszabb szünet"};
inline constexpr const char *deviationTip =
    "Eltérés a véletlentől, szórásban: a számok kb. 95 %-a −2 és +2 közé esik";
inline constexpr const char *expectedTipPrefix = "Ennyi húzás várható a véletlen alapján: ";
inline constexpr const char *chartEmpty = "Jelöljön ki egy sort a táblázatban.";
inline constexpr const char *chartLevels = "Eloszlás (vonás: a várható)";
inline constexpr const char *chartTrack = "Életút";
inline constexpr const char *rowNotListed = "A kombináció nincs a listában !";
inline std::string chartLevelTip(int level, unsigned long long count, const std::string &expected)
{
    return std::to_string(level) + " találat: " + std::to_string(count) + " húzás (várható: " + expected + ")";
}
inline std::string chartDrawTip(long long draw, int count)
{
    return std::to_string(draw) + ". húzás: " + std::to_string(count) + " szám";
}

// "Összesítő – dkulcs10.txt"
inline std::string overviewTitle(const std::string &keyFileName) { return "Összesítő – " + keyFileName; }

// Why a file could not be read, where the system has no wording of its own.
inline constexpr const char *reasonMissing = "nincs ilyen file";
inline constexpr const char *reasonFolder = "ez egy mappa, nem file";
inline constexpr const char *reasonNotRegular = "nem közönséges file";
inline constexpr const char *reasonCannotOpen = "nem nyitható meg";
inline constexpr const char *reasonReadError = "olvasási hiba";
inline constexpr const char *reasonTooLarge = "nagyobb, mint 4 GiB";
inline constexpr const char *reasonNoMemory = "nincs elég memória";
inline constexpr const char *reasonNoFreeNumber = "nincs több szabad sorszám";
inline constexpr const char *reasonNoSpace = "nincs elég hely a lemezen";
inline constexpr const char *reasonNoWriteRight = "nincs írási jog";
inline constexpr const char *reasonNoReadRight = "nincs jogosultság";
inline constexpr const char *reasonReadOnlyDisk = "a lemez csak olvasható";
inline constexpr const char *reasonPathTooLong = "túl hosszú az elérési út";
inline constexpr const char *reasonBusy = "egy másik program használja";

// The reason follows on a second line, as in the save's box.
inline std::string unreadableFile(const std::string &fullPath, const std::string &reason)
{
    std::string text = "Nem olvasható file: " + fullPath + " !";
    if (!reason.empty())
        text += "\n" + reason;
    return text;
}
inline std::string saveDone(const std::string &fullPath)
{
    return "A mentés az " + fullPath + " file-ba történt !";
}
inline std::string saveFailed(const std::string &fullPath, const std::string &reason)
{
    return "A mentés nem sikerült: " + fullPath + " !\n" + reason;
}
inline std::string badLine(std::size_t line, const std::string &fullPath)
{
    return "Hibás sor a fileban (" + std::to_string(line) + ". sor): " + fullPath + " !";
}
inline std::string nothingNew(const std::string &fullPath) { return "Nincs új húzás a fileban: " + fullPath + " !"; }
inline std::string lastDrawMissing(const std::string &fullPath)
{
    return "A KENO.OLD utolsó húzása nincs a fileban: " + fullPath + " !";
}
inline std::string updateDone(std::size_t count, long long lastDraw)
{
    return "KENO.OLD: " + std::to_string(count) + " új húzás, az utolsó: " + std::to_string(lastDraw) + " !";
}

// The Nyeremény tab.
inline constexpr const char *payoutTab = "Nyeremény";
inline constexpr const char *payoutColumns[] = {"Kombináció", "Tét", "Nyeremény", "Egyenleg", "Visszafizetés",
                                                "Nyertes húzás", "Legnagyobb nyeremény",
                                                "Leghosszabb nyeretlen sorozat"};
inline constexpr const char *totalRow = "Összesen";
inline constexpr const char *paytableButton = "Nyereménytábla…";
inline constexpr const char *paytableDialogTitle = "Nyereménytábla";
inline constexpr const char *paytableStakeLabel = "Tét (Ft):";
inline std::string paytableLevelLabel(int hits) { return std::to_string(hits) + " találat (szorzó):"; }
inline std::string paytableBadLine(const std::string &fileName, std::size_t line)
{
    return "Hibás sor a nyereménytáblában (" + fileName + ", " + std::to_string(line) + ". sor).";
}
inline std::string paytableMissing(int gameSize, const std::string &folder)
{
    return "Nincs nyereménytábla a " + std::to_string(gameSize)
         + " számos játékhoz. Írja meg a nyeremeny.txt file-ban a program mappájában (" + folder
         + "), vagy a Nyereménytábla… gombbal. Egy sora: játszott számok, találat, szorzó, pl. „"
         + std::to_string(gameSize) + " " + std::to_string(gameSize) + " 100000”; a tét: „tét 200”.";
}
inline constexpr const char *payoutNotSaved = "Nincs használható nyereménytábla, nincs mit menteni !";
inline constexpr const char *balanceChartTitle = "Egyenleg (szaggatott: a várható)";
inline constexpr const char *balanceWholeList = "Az egész lista egyenlege";
inline std::string balanceTip(long long draw, const std::string &balance, const std::string &expected)
{
    return std::to_string(draw) + ". húzás után: " + balance + " Ft (várható: " + expected + " Ft)";
}
} // namespace text

} // namespace keno
