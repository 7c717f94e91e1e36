// The SQLite backend's rewarded-ad reports: stored once per report id, consumed by one impression each.
#include "storage/sqlite_storage_impl.h"
#include "storage/sqlite_storage_steps.h"

namespace ReelvaultServer {

namespace SqliteSteps {

std::optional<std::string> OldestUnconsumedAdReport(SqliteConnection& i_db, const std::string& i_userId)
{
    auto query = i_db.Prepare("SELECT report_id FROM ad_reports WHERE user_id = ?1 AND entry_id IS NULL "
                              "ORDER BY received_at, report_id LIMIT 1");
    query.Bind(1, i_userId);
    if (!query.Step()) return std::nullopt;
    return query.Text(0);
}

bool ConsumeAdReport(SqliteConnection& i_db, const std::string& i_reportId, int64_t i_entryId)
{
    auto update =
        i_db.Prepare("UPDATE ad_reports SET entry_id = ?1 WHERE report_id = ?2 AND entry_id IS NULL");
    update.Bind(1, i_entryId).Bind(2, i_reportId);
    update.Run();
    return i_db.Changes() == 1;
}

} // namespace SqliteSteps

Result<AdReportStatus> SqliteStorage::StoreAdReport(const AdReport& i_report)
{
    return impl->batcher.WriteResult<AdReportStatus>([&](SqliteConnection& i_db,
                                                         bool& o_keep) -> Result<AdReportStatus> {
        auto player = i_db.Prepare("SELECT 1 FROM players WHERE user_id = ?1");
        player.Bind(1, i_report.userId);
        if (!player.Step()) return AdReportStatus::UnknownPlayer;
        auto insert = i_db.Prepare(
            "INSERT INTO ad_reports(report_id, user_id, placement, shown_at, received_at) VALUES (?1, ?2, "
            "?3, ?4, ?5) ON CONFLICT(report_id) DO NOTHING");
        insert.Bind(1, i_report.reportId).Bind(2, i_report.userId).Bind(3, i_report.placement);
        insert.Bind(4, i_report.shownAt).Bind(5, i_report.receivedAt);
        insert.Run();
        if (i_db.Changes() == 0) return AdReportStatus::Duplicate;
        o_keep = true;
        return AdReportStatus::Stored;
    });
}

} // namespace ReelvaultServer
