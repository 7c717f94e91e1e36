// The PostgreSQL backend's rewarded-ad reports: stored once per report id, consumed by one impression each.
#include "storage/pg_storage_impl.h"
#include "storage/pg_storage_steps.h"

namespace ReelvaultServer {

namespace PgSteps {

std::optional<std::string> OldestUnconsumedAdReport(PgConnection& i_db, const std::string& i_userId)
{
    auto rows = i_db.Exec("SELECT report_id FROM ad_reports WHERE user_id = $1 AND entry_id IS NULL ORDER BY "
                          "received_at, report_id LIMIT 1",
                          {i_userId});
    if (rows.Empty()) return std::nullopt;
    return rows.Text(0, 0);
}

bool ConsumeAdReport(PgConnection& i_db, const std::string& i_reportId, int64_t i_entryId)
{
    auto rows = i_db.Exec("UPDATE ad_reports SET entry_id = $1 WHERE report_id = $2 AND entry_id IS NULL",
                          {Text(i_entryId), i_reportId});
    return rows.affected == 1;
}

} // namespace PgSteps

Result<AdReportStatus> PgStorage::StoreAdReport(const AdReport& i_report)
{
    return impl->Transaction<AdReportStatus>([&](PgConnection& i_db, bool& o_keep) -> Result<AdReportStatus> {
        if (i_db.Exec("SELECT 1 FROM players WHERE user_id = $1", {i_report.userId}).Empty())
            return AdReportStatus::UnknownPlayer;
        auto rows = i_db.Exec("INSERT INTO ad_reports(report_id, user_id, placement, shown_at, received_at) "
                              "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (report_id) DO NOTHING",
                              {i_report.reportId, i_report.userId, i_report.placement, Text(i_report.shownAt),
                               Text(i_report.receivedAt)});
        if (rows.affected == 0) return AdReportStatus::Duplicate;
        o_keep = true;
        return AdReportStatus::Stored;
    });
}

} // namespace ReelvaultServer
