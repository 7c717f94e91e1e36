// The SQLite backend's rewarded-ad reports, kept once per report id; moves consume them.
#include "storage/sqlite_storage_impl.h"

namespace ReelvaultServer {

// Whichever report is stored first under an id stays; a later one with that id changes nothing,
// even if its other fields differ.
Result<AdReportStatus> SqliteStorage::StoreAdReport(const AdReport& i_report)
{
    return impl->batcher.WriteResult<AdReportStatus>([&](SqliteConnection& i_db,
                                                         bool& o_keep) -> Result<AdReportStatus> {
        // Checked before the insert, so an unknown player is answered as such even when the report
        // id is already stored.
        auto player = i_db.Prepare("SELECT 1 FROM players WHERE user_id = ?1");
        player.Bind(1, i_report.userId);
        if (!player.Step()) return AdReportStatus::UnknownPlayer;
        auto insert = i_db.Prepare(
            "INSERT INTO ad_reports(report_id, user_id, placement, shown_at, received_at) VALUES (?1, ?2, "
            "?3, ?4, ?5) ON CONFLICT(report_id) DO NOTHING");
        insert.Bind(1, i_report.reportId).Bind(2, i_report.userId).Bind(3, i_report.placement);
        insert.Bind(4, i_report.shownAt).Bind(5, i_report.receivedAt);
        insert.Run();
        // A repeated id shows up as zero changed rows, not as an error, so the count has to be
        // read before another statement replaces it.
        if (i_db.Changes() == 0) return AdReportStatus::Duplicate;
        o_keep = true;
        return AdReportStatus::Stored;
    });
}

} // namespace ReelvaultServer
