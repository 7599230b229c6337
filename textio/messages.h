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
// The program's own buttons carry a mnemonic (Alt and the underlined letter) and a tooltip; the
// original window's three keep their captions as they were.
inline constexpr const char *overviewButton = "Ö&sszesítő";
inline constexpr const char *overviewButtonTip =
    "A betöltött lista minden kombinációja egy ablakban: telitalálatok, szünetek, találatok, a számok és a nyeremények "
    "(Alt+S).";
inline constexpr const char *updateButton = "&Frissítés";
inline constexpr const char *updateButtonTip =
    "A KENO.OLD kiegészítése a lottózó Keno eredményeivel: letöltve, vagy egy letöltött keno.csv fájlból (a fájlt az "
    "ablakra is húzhatja) (Alt+F).";
inline constexpr const char *updateDialogTitle = "A lottózó Keno eredményei (keno.csv)";
inline constexpr const char *updateDialogFilter = "Keno eredmények (*.csv)";
inline constexpr const char *updateWorking = "A KENO.OLD frissül…";
inline constexpr const char *overviewSaveButton = "&Mentés";
inline constexpr const char *overviewSaveButtonTip =
    "A látható fül táblázatának mentése a következő szabad számú fájlba, ahogy most rendezve van; a táblázatban az L "
    "billentyű is ment (Alt+M).";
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

// A key row whose numbers, as the program reads them (two columns each), are not what its text
// says: the tooltip of its mark in List1 and in the overview's Kombináció column.
// "Így olvasva: 01 01 02 03 04 05 06 07 – írja két jegyű számokkal: 01 05 12 23 34 45 56 67"
inline std::string rowNumberOutOfRange(const std::string &number) { return "nem 1 és 80 közötti szám áll benne: " + number; }
inline std::string rowNumberTwice(const std::string &number) { return "kétszer áll benne: " + number; }
inline std::string rowNumberCount(std::size_t count, int gameSize)
{
    return std::to_string(count) + " szám áll benne, " + std::to_string(gameSize) + " kell";
}
inline std::string misreadRowTip(const std::string &read, const std::string &problem, const std::string &rewritten,
                                 int gameSize)
{
    std::string text = "Így olvasva: " + read + " – ";
    if (!problem.empty())
        text += problem + "; ";
    if (!rewritten.empty())
        return text + "írja két jegyű számokkal: " + rewritten;
    return text + "írjon " + std::to_string(gameSize) + " különböző számot 1 és 80 között, két jegyű számokkal: 01 05 12 …";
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

// What the player can do about a file that cannot be read or written: the last line of the box,
// after the reason. None where the reason says it already.
inline constexpr const char *stepFileMissing =
    "Nézze meg, hogy a file ott van-e, ahol a program keresi, és elérhető-e a meghajtója; a dkulcs file-t a Kulcs… "
    "gomb elkészíti, a KENO.OLD-ot a Frissítés.";
inline constexpr const char *stepNotAFile =
    "Ezen a néven egy közönséges file-nak kell állnia: nevezze át vagy tegye el, ami most ott van, aztán próbálja újra.";
inline constexpr const char *stepReadRight =
    "Adjon olvasási jogot a file-ra, vagy zárja be a programot, amely használja, aztán próbálja újra.";
inline constexpr const char *stepMemory = "Zárjon be más programokat vagy ablakokat, aztán próbálja újra.";
inline constexpr const char *stepFileTooLarge =
    "Ez nem a program fileja: nézze meg, mi áll ezen a néven, és tegye a helyére a jó file-t.";
inline constexpr const char *stepDisk =
    "Nézze meg a lemezt (vagy másolja a file-t egy másik helyre), aztán próbálja újra.";
inline constexpr const char *stepNoSpace = "Szabadítson fel helyet a lemezen, aztán próbálja újra.";
inline constexpr const char *stepWriteRight =
    "Adjon írási jogot a mappára (vagy vegye le a lemez írásvédelmét), aztán próbálja újra.";
inline constexpr const char *stepNoFreeNumber = "Tegye el a mappából a régi mentéseket, aztán próbálja újra.";
inline constexpr const char *stepSaveOther = "Nézze meg a mappát és a lemezt, aztán próbálja újra.";

inline std::string unreadableStep(const std::string &reason)
{
    for (const char *r : {reasonMissing, reasonNoFolder, reasonDanglingLink, reasonNoDrive, reasonDriveNotReady,
                          reasonNetworkPath})
        if (reason == r)
            return stepFileMissing;
    for (const char *r : {reasonFolder, reasonNotRegular, reasonNotAFolder, reasonBadName, reasonLinkLoop})
        if (reason == r)
            return stepNotAFile;
    for (const char *r : {reasonNoReadRight, reasonCannotOpen, reasonBusy, reasonRunningProgram})
        if (reason == r)
            return stepReadRight;
    if (reason == reasonNoMemory)
        return stepMemory;
    if (reason == reasonTooLarge || reason == reasonPaytableTooLarge)
        return stepFileTooLarge;
    if (reason == reasonFolderBusy || reason.empty())
        return {};
    return stepDisk;
}
inline std::string saveStep(const std::string &reason)
{
    if (reason == reasonNoSpace || reason == reasonFileSizeLimit)
        return stepNoSpace;
    for (const char *r : {reasonNoWriteRight, reasonReadOnlyDisk, reasonNoReadRight})
        if (reason == r)
            return stepWriteRight;
    if (reason == reasonNoFreeNumber)
        return stepNoFreeNumber;
    if (reason == reasonNoMemory)
        return stepMemory;
    if (reason == reasonFolderBusy)
        return {};
    return stepSaveOther;
}

// The reason follows on a second line, as in the save's box, and what to do on the last.
inline std::string unreadableFile(const std::string &fullPath, const std::string &reason)
{
    std::string text = "Nem olvasható file: " + fullPath + " !";
    if (!reason.empty())
        text += "\n" + reason;
    const std::string step = unreadableStep(reason);
    if (!step.empty())
        text += "\n" + step;
    return text;
}
inline std::string saveDone(const std::string &fullPath)
{
    return "A mentés az " + fullPath + " file-ba történt !";
}
inline std::string saveFailed(const std::string &fullPath, const std::string &reason)
{
    const std::string step = saveStep(reason);
    return "A mentés nem sikerült: " + fullPath + " !\n" + reason + (step.empty() ? "" : "\n" + step);
}
// What the player can do after a refused Frissítés: the last line of its box.
inline constexpr const char *downloadAgain =
    "Töltse le újra a Keno eredményeit: a Frissítés Letöltés gombjával, vagy a lottózó honlapjáról (szerencsejatek.hu, "
    "Keno, nyerőszámok: keno.csv).";
inline constexpr const char *historyUnchanged = "\nA KENO.OLD nem változott. ";
inline std::string badLine(std::size_t line, const std::string &fullPath)
{
    return "Hibás sor a fileban (" + std::to_string(line) + ". sor): " + fullPath + " !" + historyUnchanged + downloadAgain;
}
// The history already ends with the file's last draw: its number, and its date where the file has one.
inline std::string nothingNew(const std::string &fullPath, long long lastDraw, const int *lastDate = nullptr)
{
    std::string draw = std::to_string(lastDraw) + ". húzás";
    if (lastDate) {
        char date[32];
        std::snprintf(date, sizeof date, ", %04d.%02d.%02d.", lastDate[0], lastDate[1], lastDate[2]);
        draw += date;
    }
    return "Nincs új húzás a fileban: " + fullPath + " !\nA KENO.OLD már tartalmazza a file utolsó húzását (" + draw
         + "). A következő sorsolás után töltse le újra.";
}
inline std::string lastDrawMissing(const std::string &fullPath)
{
    return "A KENO.OLD utolsó húzása nincs a fileban: " + fullPath + " !" + historyUnchanged
         + "A fájl nem ér vissza a KENO.OLD utolsó húzásáig, vagy más játéké: töltse le a Keno összes eredményét (a "
           "Frissítés Letöltés gombjával, vagy a lottózó honlapjáról: szerencsejatek.hu, Keno, nyerőszámok: keno.csv).";
}
inline std::string noDraws(const std::string &fullPath)
{
    return "A fileban nincs Keno húzás: " + fullPath + " !" + historyUnchanged + downloadAgain;
}
inline std::string operatorFileTooLarge(const std::string &fullPath)
{
    return "A file nagyobb, mint 64 MB, ez nem a lottózó Keno eredményei: " + fullPath + " !" + historyUnchanged
         + downloadAgain;
}
inline std::string lineTooLong(std::size_t line, const std::string &fullPath)
{
    return "Túl hosszú sor a fileban (" + std::to_string(line) + ". sor, 4 KB fölött): " + fullPath + " !" + historyUnchanged
         + downloadAgain;
}
inline std::string overlapConflict(std::size_t line, long long drawNumber, const std::string &fullPath)
{
    return "A file " + std::to_string(line) + ". sora nem egyezik a KENO.OLD " + std::to_string(drawNumber)
         + ". húzásával: " + fullPath + " !" + historyUnchanged
         + "Ha a KENO.OLD-ot kézzel írta vagy javította, nézze meg benne ezt a húzást; ha az jó, " + downloadAgain;
}
inline std::string doubledLine(std::size_t line, const std::string &fullPath)
{
    return "Kétszer szereplő húzás a fileban (" + std::to_string(line) + ". sor): " + fullPath + " !" + historyUnchanged
         + downloadAgain;
}
inline std::string datesOutOfOrder(std::size_t line, const std::string &fullPath)
{
    return "A húzások dátuma nem követi a sorrendjüket (" + std::to_string(line) + ". sor): " + fullPath + " !"
         + historyUnchanged + downloadAgain;
}
inline std::string cutShort(const std::string &fullPath)
{
    return "A file csonkának látszik (az utolsó sora nem ér véget): " + fullPath + " !" + historyUnchanged
         + "A letöltés félbeszakadhatott. " + downloadAgain;
}
inline std::string pastLastDrawNumber(const std::string &fullPath)
{
    return "A KENO.OLD legfeljebb a 99999. húzásig vezethető, a frissítés túllépné: " + fullPath + " !" + historyUnchanged
         + "Nevezze át a KENO.OLD-ot (a régi így megmarad), és a Frissítés a fájl összes húzásából új KENO.OLD-ot ír, "
           "1-től számozva.";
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

// Frissítés: from the operator's website or from a file.
inline constexpr const char *updateSourceQuestion = "Honnan frissítsen?";
inline constexpr const char *updateSourceDownload = "&Letöltés";
inline constexpr const char *updateSourceFile = "&File választása…";
inline constexpr const char *updateSourceCancel = "Mégse";
inline constexpr const char *downloadDefaultAddress = "https://bet.szerencsejatek.hu/cmsfiles/keno.csv";
// The progress of a download: "A keno.csv letöltése: 312 KB"
inline std::string downloadWorking(unsigned long long bytes)
{
    return "A keno.csv letöltése: " + std::to_string(bytes / 1024) + " KB";
}
inline constexpr const char *downloadNotModified = "Nincs új húzás.";
// The download's box: the address, why, and on the last line what the player can do (a download*Step).
inline std::string downloadFailed(const std::string &address, const std::string &reason, const std::string &step)
{
    return "A letöltés nem sikerült: " + address + " !\n" + reason + "\n" + step;
}
// The way that always remains, at the end of every failed download's box.
inline constexpr const char *downloadPickFile =
    "Vagy töltse le a keno.csv-t böngészővel (szerencsejatek.hu, Keno, nyerőszámok), és válassza ki a Frissítés "
    "„File választása…” gombjával.";
// The network or the server: no answer, a cut or a stalled transfer, a server's own fault.
inline std::string downloadNetworkStep()
{
    return std::string("Nézze meg a hálózati kapcsolatot, és próbálja újra később. ") + downloadPickFile;
}
// The address answered with something else: the address of the settings file (settingsFile: where it is).
inline std::string downloadAddressStep(const std::string &settingsFile)
{
    return "Nézze meg a letöltés címét (a [letoltes] csoport cim sorát) a beállítások filejában: " + settingsFile + ". "
         + downloadPickFile;
}
// The server's certificate, or the file of extra ones, was refused.
inline std::string downloadCertificateStep(const std::string &settingsFile)
{
    return "Ha a hálózata ellenőrzi a titkosított forgalmat, adja meg a tanúsítványát (a [letoltes] csoport tanusitvany "
           "sorában) a beállítások filejában: "
         + settingsFile + ". " + downloadPickFile;
}
// No TLS backend beside the program.
inline std::string downloadProgramStep()
{
    return std::string("Telepítse újra a programot (a tls mappával együtt). ") + downloadPickFile;
}
// Why a download failed.
inline constexpr const char *downloadNoTls =
    "Ezen a gépen nincs https-támogatás: a program mappájából hiányzik a tls mappa (a TLS bővítmény).";
inline constexpr const char *downloadNotHttps = "A cím nem https:// kezdetű; a program csak titkosított kapcsolaton tölt le.";
inline constexpr const char *downloadHostNotFound = "A kiszolgáló neve nem található, vagy nincs hálózati kapcsolat.";
inline constexpr const char *downloadRefused = "A kiszolgáló elutasította a kapcsolatot.";
inline constexpr const char *downloadClosed = "A kiszolgáló váratlanul bontotta a kapcsolatot.";
inline std::string downloadTimeout(int seconds)
{
    return "A kiszolgáló " + std::to_string(seconds) + " másodpercig nem küldött adatot.";
}
// "A kiszolgáló hibát jelzett (404)."
inline std::string downloadHttpStatus(int status) { return "A kiszolgáló hibát jelzett (" + std::to_string(status) + ")."; }
inline constexpr const char *downloadUntrusted = "A kiszolgáló tanúsítványa nem megbízható.";
inline constexpr const char *downloadExpired = "A kiszolgáló tanúsítványa lejárt vagy még nem érvényes.";
inline constexpr const char *downloadOtherName = "A kiszolgáló tanúsítványa más névre szól.";
inline constexpr const char *downloadTlsFailed = "A titkosított kapcsolat nem jött létre.";
inline std::string downloadInsecureRedirect(const std::string &address)
{
    return "A kiszolgáló titkosítatlan (http) címre irányított át: " + address;
}
inline constexpr const char *downloadTooManyRedirects = "Túl sok átirányítás (legfeljebb 5 követhető).";
inline std::string downloadCut(unsigned long long got, unsigned long long promised)
{
    return "A letöltés csonka: " + std::to_string(got) + " bájt érkezett a bejelentett " + std::to_string(promised)
         + " helyett.";
}
inline constexpr const char *downloadTooLarge = "A letöltött file nagyobb, mint 64 MB, ez nem a lottózó Keno eredményei.";
inline std::string downloadCertificates(const std::string &file)
{
    return "A tanúsítványfile nem olvasható, vagy nincs benne tanúsítvány: " + file;
}
inline std::string downloadOther(int code) { return "Hálózati hiba (" + std::to_string(code) + ")."; }
// Label1's tooltip: "Utolsó frissítés: 2027.01.02. 10:15"
inline std::string lastDownload(const std::string &when) { return "Utolsó frissítés: " + when; }

// The Nyeremény tab.
inline constexpr const char *payoutTab = "Nyeremény";
inline constexpr const char *payoutColumns[] = {"Kombináció", "Tét", "Nyeremény", "Egyenleg", "Visszafizetés",
                                                "Nyertes húzás", "Legnagyobb nyeremény",
                                                "Leghosszabb nyeretlen sorozat"};
inline constexpr const char *totalRow = "Összesen";
inline constexpr const char *paytableButton = "&Nyereménytábla…";
inline constexpr const char *paytableButtonTip =
    "A tét és a találatok szorzói ehhez a játékhoz, a nyeremeny.txt fájlban (Alt+N).";
inline constexpr const char *paytableDialogTitle = "Nyereménytábla";
inline constexpr const char *paytableStakeLabel = "Tét (Ft):";
inline std::string paytableLevelLabel(int hits) { return std::to_string(hits) + " találat (szorzó):"; }
// A line of nyeremeny.txt that breaks a rule: the line quoted, what is wrong with it, and what a line
// may hold. "Hibás sor a nyereménytáblában (nyeremeny.txt, 3. sor: „10 9 8 000”): 4 mező áll benne."
inline constexpr const char *paytableRule =
    "Egy sor lehet: K H M: három egész szám, a szám szóköz nélkül (K: játszott számok, 1–10; H: találat, 0–K; "
    "M: szorzó, 0–100000000); tét N: a tét forintban, 1–1000000; # után megjegyzés.";
inline std::string paytableBadLine(const std::string &fileName, std::size_t line, const std::string &quoted,
                                   const std::string &why)
{
    return "Hibás sor a nyereménytáblában (" + fileName + ", " + std::to_string(line) + ". sor: „" + quoted + "”): " + why
         + ".\n" + paytableRule;
}
inline std::string paytableFieldCount(std::size_t fields)
{
    return std::to_string(fields) + " mező áll benne, három kell";
}
inline std::string paytableNotNumber(const std::string &word) { return "nem egész szám: „" + word + "”"; }
inline constexpr const char *paytableGameSizeRange = "a játszott számok száma 1 és 10 közötti";
inline constexpr const char *paytableHitsRange = "a találat 0 és a játszott számok száma közötti";
inline constexpr const char *paytableMultiplierRange = "a szorzó legfeljebb 100000000";
inline constexpr const char *paytableStakeRange = "a tét egy egész szám, 1 és 1000000 között";
inline std::string paytableStakeTwice(std::size_t first)
{
    return "a tét másodszor áll benne (először: " + std::to_string(first) + ". sor)";
}
inline std::string paytableLevelTwice(std::size_t first)
{
    return "ez a játszott szám és találat másodszor áll benne (először: " + std::to_string(first) + ". sor)";
}
// A bad line in the file the dialog writes: kept, as a comment.
inline constexpr const char *paytableBadLineComment = "# hibás sor: ";
// The dialog opened over a file with bad lines: they are listed above the figures, and OK tells
// first that they stay in the file as comments.
inline std::string paytableBadLinesShown(const std::string &fileName)
{
    return "A " + fileName + " hibás sorai (az OK megjegyzésként hagyja meg őket a fileban):";
}
inline std::string paytableBadLineShort(std::size_t line, const std::string &quoted, const std::string &why)
{
    return std::to_string(line) + ". sor: „" + quoted + "”: " + why + ".";
}
// After the first few bad lines of a long list.
inline std::string paytableMoreBadLines(std::size_t more) { return "… és még " + std::to_string(more) + " hibás sor."; }
inline std::string paytableBadLinesKept(const std::string &fileName, const std::string &comments)
{
    return "A " + fileName + " hibás sorai megjegyzésként maradnak meg a fileban:\n" + comments
         + "\nJavítsa ki őket kézzel, ha másképp gondolta.";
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
// The Húzások tab.
inline constexpr const char *drawsTab = "Húzások";
inline constexpr const char *drawsNumberColumn = "Húzás";
inline constexpr const char *drawsNumbersColumn = "Számok";
inline constexpr const char *drawsBestColumn = "Legjobb";
inline constexpr const char *drawsWonColumn = "Nyeremény";
inline std::string drawsLevelTip(int hits) { return std::to_string(hits) + " találat"; }
// Above the rows of the selected draw's best level.
inline std::string drawsBestRows(long long draw, int hits, std::size_t rows, std::size_t shown)
{
    std::string text = std::to_string(draw) + ". húzás, legjobb: " + std::to_string(hits) + " találat, "
                     + std::to_string(rows) + " sor";
    if (shown < rows)
        text += " (az első " + std::to_string(shown) + " látható)";
    return text;
}
inline constexpr const char *drawsBestRowsTip = "Enter vagy dupla kattintás: a sor a Kombinációk lapon";
inline constexpr const char *drawsNothing = "Nincs húzás.";
inline constexpr const char *drawsNoMemory = "Nincs elég memória a húzások táblájához !";
// The Frissítés box's lines about List1's rows in the new draws.
inline std::string newDrawsBest(int hits, std::size_t rows, long long draw)
{
    return "A lista legjobb eredménye az új húzásokban: " + std::to_string(hits) + " találat ("
         + std::to_string(rows) + " sor, " + std::to_string(draw) + ". húzás).";
}
inline std::string newDrawsWon(const std::string &amount) { return "Nyeremény az új húzásokban: " + amount + " Ft"; }

// The key's dialog (Kulcs…).
inline constexpr const char *kulcsButton = "&Kulcs…";
inline constexpr const char *kulcsButtonTip =
    "Kulcsfájl a saját számaiból: minden kombináció, vagy kevés sor egy igazolt garanciával; a dkulcs fájl helyére "
    "kerül, a régi .bak néven megmarad (Alt+K).";
inline std::string kulcsTitle(int gameSize) { return "Kulcs készítése – " + std::to_string(gameSize) + " szám"; }
inline constexpr const char *kulcsNumbersLabel = "Számaid:";
inline std::string kulcsCount(std::size_t n) { return std::to_string(n) + " szám"; }
inline constexpr const char *kulcsHitsLabel = "Találat (T):";
inline constexpr const char *kulcsDrawnLabel = "ha kihúzva (P):";
inline constexpr const char *kulcsFull = "Teljes kulcs";
inline constexpr const char *kulcsMake = "Készít";
inline constexpr const char *kulcsStop = "Kész";
inline constexpr const char *kulcsSave = "Mentés";
inline constexpr const char *kulcsCancel = "Mégse";
inline std::string kulcsGuarantee(int t, int p)
{
    return "Ha a számaid közül legalább " + std::to_string(p) + "-t kihúzzák, legalább egy sorban legalább "
         + std::to_string(t) + " találatod lesz.";
}
// odds: "3 127", grouped.
inline std::string kulcsChance(const std::string &odds) { return "Esélye egy húzásban: 1 : " + odds; }
inline constexpr const char *kulcsNever = "Esélye egy húzásban: nincs (egy húzás 20 számot hoz)";
inline std::string kulcsResult(const std::string &rows, const std::string &bound)
{
    return rows + " sor · garancia igazolva · alsó korlát " + bound;
}
inline std::string kulcsSearching(const std::string &best, const std::string &bound, long long seconds)
{
    return "Keresés: " + (best.empty() ? std::string("még nincs kulcs") : "legjobb igazolt " + best + " sor")
         + " · alsó korlát " + bound + " · " + std::to_string(seconds) + " s";
}
inline constexpr const char *kulcsNone = "Nincs kulcs: a keresés leállt, mielőtt találhatott volna.";
inline std::string kulcsNotANumber(const std::string &item) { return "Nem szám: „" + item + "” !"; }
inline std::string kulcsOutOfRange(const std::string &item) { return "A(z) " + item + " nem 1 és 80 közötti szám !"; }
inline std::string kulcsTwice(int number) { return "A(z) " + std::to_string(number) + " kétszer szerepel !"; }
inline std::string kulcsTooFew(int gameSize, std::size_t n)
{
    return "Legalább " + std::to_string(gameSize + 1) + " különböző szám kell (most " + std::to_string(n) + ") !";
}
inline std::string kulcsTooMany(std::size_t n) { return "Legfeljebb 30 különböző szám lehet (most " + std::to_string(n) + ") !"; }
inline std::string kulcsTOutOfRange(int gameSize)
{
    return "A találat (T) 1 és " + std::to_string(gameSize) + " között lehet !";
}
inline constexpr const char *kulcsPBelowT = "A kihúzott számok száma (P) nem lehet kisebb a találatnál (T) !";
inline std::string kulcsPOverN(std::size_t n)
{
    return "A kihúzott számok száma (P) legfeljebb " + std::to_string(n) + " lehet: ennyi számod van !";
}
inline std::string kulcsTooManySubsets(std::size_t n, int p, const std::string &count)
{
    return "Túl sok részhalmazt kellene igazolni: C(" + std::to_string(n) + ", " + std::to_string(p) + ") = " + count
         + ", legfeljebb 50 000 000 lehet !";
}
inline std::string kulcsFullTooLarge(const std::string &rows)
{
    return "A teljes kulcs " + rows + " sor lenne, legfeljebb 1 000 000 lehet !";
}
inline std::string kulcsSearchTooLarge(const std::string &bound)
{
    return "A kulcs legalább " + bound + " sor lenne; a keresés legfeljebb 65 535 soros kulcsot készít !";
}
inline constexpr const char *kulcsGaveUp = "A kulcs több mint 65 535 sor lenne; a keresés ennél nagyobbat nem készít !";
inline std::string kulcsNotProven(const std::string &subset)
{
    return "A program hibája: a kulcs garanciája nem igazolható, a(z) " + subset
         + " számokat egyik sor sem tartalmazza elég találattal. A kulcs nem menthető.";
}
inline constexpr const char *yesButton = "Igen";
inline constexpr const char *noButton = "Nem";
inline std::string kulcsReplace(const std::string &file, const std::string &backup)
{
    return "A " + file + " helyére kerül; a mostani " + backup + " néven megmarad. Folytatja?";
}
inline std::string kulcsSaveFailed(const std::string &file, const std::string &reason)
{
    const std::string step = saveStep(reason);
    return "A kulcs nem menthető (" + file + "): " + reason + "\nA régi kulcs a helyén maradt." + (step.empty() ? "" : "\n" + step);
}
} // namespace text

} // namespace keno
