#include "analysis/updatereport.h"

#include "analysis/payout.h"
#include "textio/messages.h"

namespace keno {

Report updateReport(const UpdateResult &r) { return updateReport(r, shownPath(r.path)); }

Report updateReport(const UpdateResult &r, const std::string &path)
{
    using Outcome = UpdateResult::Outcome;
    switch (r.outcome) {
    case Outcome::Written: {
        std::string done = text::updateDone(r.count, r.firstDraw, r.lastDraw, r.lastDate ? r.lastDate->data() : nullptr);
        // With List1's rows: what they did in the new draws, and with a paytable what they won.
        if (const auto &check = r.listCheck) {
            done += '\n' + text::newDrawsBest(check->best, check->rows, check->draw);
            if (check->won)
                done += '\n' + text::newDrawsWon(amountText(*check->won));
        }
        return Report::information(std::move(done));
    }
    case Outcome::Cancelled: return {};
    case Outcome::NothingNew:
        return Report::information(text::nothingNew(path, r.lastDraw, r.lastDate ? r.lastDate->data() : nullptr));
    case Outcome::Unreadable: return unreadableReport({r.path, r.reason});
    case Outcome::BadLine: return Report::error(text::badLine(r.badLine, path));
    case Outcome::LastDrawMissing: return Report::error(text::lastDrawMissing(path));
    case Outcome::SaveFailed: return Report::error(text::saveFailed(path, r.reason));
    case Outcome::NoDraws: return Report::error(text::noDraws(path));
    case Outcome::TooLarge: return Report::error(text::operatorFileTooLarge(path));
    case Outcome::LineTooLong: return Report::error(text::lineTooLong(r.line, path));
    case Outcome::OverlapConflict: return Report::error(text::overlapConflict(r.line, r.drawNumber, path));
    case Outcome::DoubledLine: return Report::error(text::doubledLine(r.line, path));
    case Outcome::DatesOutOfOrder: return Report::error(text::datesOutOfOrder(r.line, path));
    case Outcome::CutShort: return Report::error(text::cutShort(path));
    case Outcome::PastLastNumber: return Report::error(text::pastLastDrawNumber(path));
    case Outcome::Busy: return Report::error(text::updateBusy(path));
    case Outcome::HistoryChanged: return Report::error(text::historyChanged(path));
    case Outcome::DanglingLink: return Report::error(text::danglingHistoryLink(path));
    }
    return {};
}

} // namespace keno
