#pragma once
// Every text the program shows, in one place. UTF-8.

#include <cstdio>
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
inline constexpr const char *resultListSave = "Mentés (L)";
// After the last draw number while KENO.OLD is the sample's; the tooltip says where the player's
// own files belong.
inline constexpr const char *sampleMark = " (minta)";
inline std::string sampleTip(const std::string &folder)
{
    return "A KENO.OLD a programmal érkező, KITALÁLT mintaadat, csak kipróbáláshoz.\n"
           "A saját KENO.OLD, dkulcs10.txt, dkulcs9.txt és dkulcs8.txt fájljait ide tegye:\n" + folder;
}
// The folder of the player's files inside his documents folder, when the program is installed;
// and the window's tooltip, naming the folder in use.
inline constexpr const char *dataFolderName = "Keno életút";
inline constexpr const char *dataFolderTip = "Az adatok mappája: ";
// At start, when the data folder cannot be made; the program starts all the same.
inline std::string dataFolderNotMade(const std::string &folder, const std::string &reason)
{
    return "Az adatok mappája nem hozható létre: " + folder + " !\n" + reason;
}

inline constexpr const char *noSelection = "Nincs listasor kijelölve !";
inline constexpr const char *noRowsLoaded = "Nincs betöltött kombináció !";
inline constexpr const char *overviewNoMemory = "Nincs elég memória az összesítőhöz !";

// The overview table's first columns; "j találat" columns follow, from K - 1 down to 0.
inline constexpr const char *overviewColumns[] = {"Kombináció", "Telitalálat", "Utolsó telitalálat", "Azóta",
                                                  "Leghosszabb szünet"};
inline std::string hitsColumn(int j) { return std::to_string(j) + " találat"; }
// The window's header of a "j találat" column: j alone, the whole name in its tooltip.
inline std::string hitsColumnShort(int j) { return std::to_string(j); }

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
// A pixel column of the strip that holds several draws: "3900–3933. húzás: legfeljebb 4 szám".
inline std::string chartDrawsTip(long long first, long long last, int most)
{
    return std::to_string(first) + "–" + std::to_string(last) + ". húzás: legfeljebb " + std::to_string(most) + " szám";
}
// The strip's legend: the colours of a full hit and of K - 1.
inline constexpr const char *chartFullHit = "telitalálat";
inline std::string chartNearHit(int held) { return std::to_string(held) + " találat"; }
// A bar of the Számok picture: "37: húzva 2436, várható 2499,8, eltérés −1,5 σ". deviation is the
// table's Eltérés; its minus is written as the typographic one.
inline std::string numbersBarTip(int number, unsigned long long drawn, const std::string &expected,
                                 const std::string &deviation)
{
    std::string shown = deviation;
    if (!shown.empty() && shown[0] == '-')
        shown = "−" + shown.substr(1);
    return std::to_string(number) + ": húzva " + std::to_string(drawn) + ", várható " + expected + ", eltérés " + shown + " σ";
}
inline constexpr const char *numbersChartCaption = "Eltérés szórásban (sáv: −2 … +2)";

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
inline constexpr const char *reasonIoError = "a lemez írása vagy olvasása nem sikerült (I/O hiba)";
inline constexpr const char *reasonFileSizeLimit = "a file nagyobb lenne, mint amit a rendszer megenged";
inline constexpr const char *reasonLinkLoop = "túl sok szimbolikus hivatkozás az elérési úton";
inline constexpr const char *reasonRunningProgram = "egy futó program fileja";
inline constexpr const char *reasonNoFolder = "nincs ilyen mappa";
inline constexpr const char *reasonDanglingLink = "egy nem elérhető helyre mutat";
inline constexpr const char *reasonPaytableTooLarge = "nagyobb, mint 1 MB: ez nem nyereménytábla";
inline constexpr const char *reasonFolderBusy = "ebben a mappában éppen egy Frissítés vagy egy másik mentés fut; próbálja újra";
inline constexpr const char *reasonNotAFolder = "az elérési úton egy file áll egy mappa helyén";
inline constexpr const char *reasonBadName = "érvénytelen név vagy elérési út";
inline constexpr const char *reasonNoDrive = "nincs ilyen meghajtó";
inline constexpr const char *reasonDriveNotReady = "a meghajtó nem áll készen (nincs benne lemez?)";
inline constexpr const char *reasonNetworkPath = "a hálózati hely nem érhető el";
// Any other cause the system names only by its number.
inline std::string reasonSystemError(int code) { return "rendszerhiba (errno " + std::to_string(code) + ")"; }
inline std::string reasonWindowsError(unsigned long code) { return "rendszerhiba (Windows-hibakód " + std::to_string(code) + ")"; }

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
inline std::string noDraws(const std::string &fullPath)
{
    return "A fileban nincs Keno húzás: " + fullPath + " !";
}
inline std::string operatorFileTooLarge(const std::string &fullPath)
{
    return "A file nagyobb, mint 64 MB, ez nem a lottózó Keno eredményei: " + fullPath + " !";
}
inline std::string lineTooLong(std::size_t line, const std::string &fullPath)
{
    return "Túl hosszú sor a fileban (" + std::to_string(line) + ". sor, 4 KB fölött): " + fullPath + " !";
}
inline std::string overlapConflict(std::size_t line, long long drawNumber, const std::string &fullPath)
{
    return "A file " + std::to_string(line) + ". sora nem egyezik a KENO.OLD " + std::to_string(drawNumber)
         + ". húzásával: " + fullPath + " !\nA KENO.OLD nem változott.";
}
inline std::string doubledLine(std::size_t line, const std::string &fullPath)
{
    return "Kétszer szereplő húzás a fileban (" + std::to_string(line) + ". sor): " + fullPath + " !\nA KENO.OLD nem változott.";
}
inline std::string datesOutOfOrder(std::size_t line, const std::string &fullPath)
{
    return "A húzások dátuma nem követi a sorrendjüket (" + std::to_string(line) + ". sor): " + fullPath
         + " !\nA KENO.OLD nem változott.";
}
inline std::string cutShort(const std::string &fullPath)
{
    return "A file csonkának látszik (az utolsó sora nem ér véget): " + fullPath + " !\nA KENO.OLD nem változott.";
}
inline std::string pastLastDrawNumber(const std::string &fullPath)
{
    return "A KENO.OLD legfeljebb a 99999. húzásig vezethető, a frissítés túllépné: " + fullPath
         + " !\nA KENO.OLD nem változott.";
}
inline std::string updateBusy(const std::string &folder)
{
    return "Ebben a mappában már fut egy Frissítés: " + folder + " !\nVárja meg a végét, és próbálja újra.";
}
// KENO.OLD is a link to a place that is not there (a stick not mounted): where it points.
inline std::string danglingHistoryLink(const std::string &fullPath)
{
    return "A KENO.OLD egy nem elérhető helyre mutat: " + fullPath + " !";
}
inline std::string historyChanged(const std::string &fullPath)
{
    return "A KENO.OLD megváltozott a frissítés közben: " + fullPath + " !\nA frissítés nem írt semmit; próbálja újra.";
}
// "115 új húzás: 10000–10114 (utolsó: 2025.08.29.)"; without the last draw's date, no parenthesis.
inline std::string updateDone(std::size_t count, long long firstDraw, long long lastDraw, const int *lastDate = nullptr)
{
    std::string text = std::to_string(count) + " új húzás: " + std::to_string(firstDraw);
    if (lastDraw != firstDraw)
        text += "–" + std::to_string(lastDraw);
    if (lastDate) {
        char date[32];
        std::snprintf(date, sizeof date, "%04d.%02d.%02d.", lastDate[0], lastDate[1], lastDate[2]);
        text += std::string(" (utolsó: ") + date + ")";
    }
    return text;
}
inline constexpr const char *runNoMemory = "Nincs elég memória !";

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
         + " számos játékhoz. Írja meg a nyeremeny.txt file-ban az adatok mappájában (" + folder
         + "), vagy a Nyereménytábla… gombbal. Egy sora: játszott számok, találat, szorzó, pl. „"
         + std::to_string(gameSize) + " " + std::to_string(gameSize) + " 100000”; a tét: „tét 200”.";
}
inline constexpr const char *payoutNotSaved = "Nincs használható nyereménytábla, nincs mit menteni !";
// The pass would not fit into memory; the tab says so too, in place of the table.
inline constexpr const char *payoutNoMemory = "Nincs elég memória a nyereményekhez !";
// While the pass runs, in place of the table; L and Mentés meanwhile say the second.
inline constexpr const char *payoutWorking = "A nyeremények számítása folyik…";
inline constexpr const char *payoutNotReady = "A nyeremények számítása még tart, még nincs mit menteni !";
inline constexpr const char *balanceChartTitle = "Egyenleg (szaggatott: a várható)";
inline constexpr const char *balanceWholeList = "Az egész lista egyenlege";
inline std::string balanceTip(long long draw, const std::string &balance, const std::string &expected)
{
    return std::to_string(draw) + ". húzás után: " + balance + " Ft (várható: " + expected + " Ft)";
}
} // namespace text

} // namespace keno
