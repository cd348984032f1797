// The calls that differ between systems: the executable's folder and the
// local clock.

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/comun/instalacion.h"
#include "core/comun/reloj.h"

namespace fs = std::filesystem;

namespace {

TEST(BaseDelPrograma, EsLaCarpetaDelEjecutableDondeSeaQueSeArranque)
{
    const fs::path ejecutable = fs::read_symlink("/proc/self/exe");
    const fs::path antes = fs::current_path();
    QTemporaryDir otra;
    fs::current_path(otra.path().toStdString());
    const std::optional<std::string> base = obtener_base_path();
    fs::current_path(antes);
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(fs::path(*base), ejecutable.parent_path());
}

// A zone three hours west of UTC with no daylight saving, written out so
// that no time-zone database is needed.
TEST(RelojDelSistema, DaLaHoraLocalNoLaUniversal)
{
    const char* anterior = std::getenv("TZ");
    const std::optional<std::string> tz_anterior = anterior ? std::optional<std::string>(anterior) : std::nullopt;
    setenv("TZ", "UTC+3", 1);
    tzset();
    // The bounds from the clock the program reads: std::time may lag Qt's
    // finer clock by a tick and so name the previous second.
    const QDateTime antes = QDateTime::fromSecsSinceEpoch(std::time(nullptr), Qt::UTC).addSecs(-3LL * 3600);
    const std::tm ahora = RelojSistema().ahora();
    const QDateTime despues = QDateTime::fromSecsSinceEpoch(std::time(nullptr), Qt::UTC).addSecs(-3LL * 3600);
    if (tz_anterior)
        setenv("TZ", tz_anterior->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    const QDateTime leida(QDate(ahora.tm_year + 1900, ahora.tm_mon + 1, ahora.tm_mday),
                          QTime(ahora.tm_hour, ahora.tm_min, ahora.tm_sec), Qt::UTC);
    EXPECT_GE(leida.toSecsSinceEpoch(), antes.toSecsSinceEpoch());
    EXPECT_LE(leida.toSecsSinceEpoch(), despues.toSecsSinceEpoch());
}

}  // namespace
