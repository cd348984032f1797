// Reads the JSON files written by the benchmark programs and prints one
// table: each operation's median next to the median of its floor, measured
// in the same run, and their ratio. A benchmark named "X_Piso" (same
// arguments) is the floor of "X"; figures without a floor of their own (a
// part of an operation, a variant) are listed without one. A benchmark that
// reports the counter "pico_MiB" is a memory figure, shown in MiB.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

struct Medida {
    double valor = 0.0;
    QString unidad;
};

// Floors carry "_Piso" right before their arguments, if any.
QString operacion_de(const QString& nombre, bool* es_piso)
{
    static const QRegularExpression piso("_Piso(?=/|$)");
    *es_piso = nombre.contains(piso);
    static const QRegularExpression ajustes("/(iterations:\\d+|repeats:\\d+|manual_time|real_time|min_time:[\\d.]+)");
    QString op = nombre;
    op.remove(piso);
    op.remove(ajustes);
    if (op.startsWith("BM_")) op.remove(0, 3);
    return op;
}

// Times in nanoseconds, whatever unit each benchmark chose to print in.
Medida medida_de(const QJsonObject& b)
{
    if (b.contains("pico_MiB")) return {b["pico_MiB"].toDouble(), "MiB"};
    static const std::map<QString, double> a_ns = {{"ns", 1.0}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}};
    const auto factor = a_ns.find(b["time_unit"].toString());
    return {b["real_time"].toDouble() * (factor == a_ns.end() ? 1.0 : factor->second), "ns"};
}

QString texto(const Medida& m)
{
    if (m.unidad != "ns") return QString::asprintf("%.1f %s", m.valor, qPrintable(m.unidad));
    if (m.valor >= 1e9) return QString::asprintf("%.2f s", m.valor / 1e9);
    if (m.valor >= 1e6) return QString::asprintf("%.2f ms", m.valor / 1e6);
    if (m.valor >= 1e3) return QString::asprintf("%.1f µs", m.valor / 1e3);
    return QString::asprintf("%.0f ns", m.valor);
}

}  // namespace

int main(int argc, char** argv)
{
    // Operations in the order met; for each, ours and the floor.
    std::vector<QString> orden;
    std::map<QString, std::pair<Medida, Medida>> filas;
    std::map<QString, bool> con_piso;

    for (int i = 1; i < argc; ++i) {
        QFile f(argv[i]);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "No se pudo leer %s\n", argv[i]);
            return 1;
        }
        // Google Benchmark writes NaN and inf for some statistics (the
        // variation of a constant counter), which JSON does not allow.
        static const QRegularExpression no_finito(": -?(NaN|inf|Infinity)\\b");
        const QString texto_json = QString::fromUtf8(f.readAll()).replace(no_finito, ": null");
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(texto_json.toUtf8(), &error);
        if (doc.isNull()) {
            std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(error.errorString()));
            return 1;
        }
        const QJsonArray benchmarks = doc.object()["benchmarks"].toArray();
        for (const auto& v : benchmarks) {
            const QJsonObject b = v.toObject();
            const bool agregado = b["run_type"].toString() == "aggregate";
            if (agregado && b["aggregate_name"].toString() != "median") continue;
            bool es_piso = false;
            QString op = operacion_de(b["run_name"].toString(), &es_piso);
            if (const QString etiqueta = b["label"].toString(); !etiqueta.isEmpty()) op += " «" + etiqueta + "»";
            if (!filas.count(op)) orden.push_back(op);
            auto& fila = filas[op];
            (es_piso ? fila.second : fila.first) = medida_de(b);
            if (es_piso) con_piso[op] = true;
        }
    }

    std::printf("| Operación | Nuestra mediana | Piso (misma corrida) | Razón |\n|---|---|---|---|\n");
    for (const QString& op : orden) {
        const auto& [nuestra, piso] = filas[op];
        if (!con_piso[op]) {
            std::printf("| %s | %s | — | — |\n", qPrintable(op), qPrintable(texto(nuestra)));
            continue;
        }
        const QString razon = nuestra.unidad == piso.unidad && piso.valor > 0
                                  ? QString::asprintf("%.2f", nuestra.valor / piso.valor)
                                  : QString("—");
        std::printf("| %s | %s | %s | %s |\n", qPrintable(op), qPrintable(texto(nuestra)), qPrintable(texto(piso)),
                    qPrintable(razon));
    }
    return 0;
}
