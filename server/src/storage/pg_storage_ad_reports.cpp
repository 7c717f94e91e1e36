// The PostgreSQL backend's rewarded-ad reports, kept once per report id; moves consume them.
#include "storage/pg_storage_impl.h"

namespace ReelvaultServer {

// Records one ad report per report id inside a serializable transaction, after checking that its
// player exists; the ON CONFLICT clause, not a prior read, decides whether the report is new.
Result<AdReportStatus> PgStorage::StoreAdReport(const AdReport& i_report)
{
    return impl->Transaction<AdReportStatus>([&](PgConnection& i_db, bool& o_keep) -> Result<AdReportStatus> {
        if (i_db.Exec("SELECT 1 FROM players WHERE user_id = $1", {i_report.userId}).Empty())
            return AdReportStatus::UnknownPlayer;
        auto rows = i_db.Exec("INSERT INTO ad_reports(report_id, user_id, placement, shown_at, received_at) "
                              "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (report_id) DO NOTHING",
                              {i_report.reportId, i_report.userId, i_report.placement, Param(i_report.shownAt),
                               Param(i_report.receivedAt)});
        // A report id already in the table inserts nothing, so affected is 0 and the first report
        // stays unchanged. o_keep is still false here, which makes Transaction roll back.
        if (rows.affected == 0) return AdReportStatus::Duplicate;
        o_keep = true;
        return AdReportStatus::Stored;
    });
}

} // namespace ReelvaultServer
