// A print queue of the system, in raw mode so that the ESC/POS bytes reach
// the printer untouched: libcups on Linux, the spooler on Windows. The
// queue is asked first whether it takes jobs, and the job is followed until
// it completed, within the destination's limits.

#include <chrono>
#include <thread>

#include "ui/impresion/impresoras_sistema.h"

namespace {

using reloj = std::chrono::steady_clock;

// Between two looks at a job's state.
constexpr auto PAUSA_CONSULTA = std::chrono::milliseconds(100);
// Kept from the whole-job limit to cancel a job that has not printed.
constexpr auto MARGEN_CANCELAR = std::chrono::milliseconds(500);

// The detail is appended in parentheses only when it is not empty, e.g. ("la cola X está
// detenida", "sin papel") gives "la cola X está detenida (sin papel)".
std::string con_detalle(const std::string& motivo, const std::string& detalle)
{
    return detalle.empty() ? motivo : motivo + " (" + detalle + ")";
}

}  // namespace

#ifdef _WIN32

// Written for the Windows build, which is not built on this system.
#include <windows.h>
#include <winspool.h>

#include <vector>

#include <QString>

namespace {

// Owns a spooler printer handle and a flag saying whether a document is open. The destructor ends
// an open document before closing the handle, so an early return never leaves a job half-open.
class Cola {
public:
    explicit Cola(const std::wstring& nombre)
    {
        // A failed open leaves h_ null, so abierta() reports false and enviar_a_cola returns
        // before using the handle.
        if (!OpenPrinterW(const_cast<wchar_t*>(nombre.c_str()), &h_, nullptr)) h_ = nullptr;
    }
    ~Cola()
    {
        if (h_ && documento_) EndDocPrinter(h_);
        if (h_) ClosePrinter(h_);
    }
    Cola(const Cola&) = delete;
    Cola& operator=(const Cola&) = delete;
    bool abierta() const { return h_ != nullptr; }
    // The job's number; 0 when the queue takes no raw data. A v4 driver
    // refuses "RAW"; "XPS_PASS" passes the bytes through there.
    DWORD empezar()
    {
        // RAW is tried first, and XPS_PASS only when RAW is refused; the first nonzero job number
        // is returned.
        for (const wchar_t* tipo : {L"RAW", L"XPS_PASS"}) {
            DOC_INFO_1W info{const_cast<wchar_t*>(L"Ticket"), nullptr, const_cast<wchar_t*>(tipo)};
            if (const DWORD trabajo = StartDocPrinterW(h_, 1, reinterpret_cast<LPBYTE>(&info))) {
                documento_ = true;
                return trabajo;
            }
        }
        return 0;
    }
    bool terminar()
    {
        // The flag is cleared before the call, so the destructor never ends the same document
        // again, even when EndDocPrinter fails.
        documento_ = false;
        return EndDocPrinter(h_) != 0;
    }
    HANDLE h() const { return h_; }

private:
    HANDLE h_ = nullptr;
    bool documento_ = false;
};

// What a printer's or a job's status bits say is wrong.
std::string problemas(DWORD estado)
{
    // Each set bit adds its phrase, joined by commas in table order; e.g. paused plus paper-out
    // gives "en pausa, sin papel". An empty result means none of these bits is set.
    const std::pair<DWORD, const char*> conocidos[] = {
        {PRINTER_STATUS_PAUSED, "en pausa"},
        {PRINTER_STATUS_OFFLINE, "fuera de línea"},
        {PRINTER_STATUS_PAPER_OUT, "sin papel"},
        {PRINTER_STATUS_DOOR_OPEN, "con la tapa abierta"},
        {PRINTER_STATUS_PAPER_JAM, "con el papel atascado"},
        {PRINTER_STATUS_ERROR, "en error"},
        {PRINTER_STATUS_NOT_AVAILABLE, "no disponible"},
        {PRINTER_STATUS_USER_INTERVENTION, "espera que alguien la atienda"},
    };
    std::string texto;
    for (const auto& [bit, que] : conocidos)
        if (estado & bit) texto += (texto.empty() ? "" : ", ") + std::string(que);
    return texto;
}

std::string problemas_trabajo(DWORD estado)
{
    // Both the deleting and the deleted bits read "cancelado".
    const std::pair<DWORD, const char*> conocidos[] = {
        {JOB_STATUS_PAUSED, "en pausa"},        {JOB_STATUS_OFFLINE, "impresora fuera de línea"},
        {JOB_STATUS_PAPEROUT, "sin papel"},     {JOB_STATUS_ERROR, "en error"},
        {JOB_STATUS_BLOCKED_DEVQ, "bloqueado"}, {JOB_STATUS_USER_INTERVENTION, "espera que alguien lo atienda"},
        {JOB_STATUS_DELETING, "cancelado"},     {JOB_STATUS_DELETED, "cancelado"},
    };
    std::string texto;
    for (const auto& [bit, que] : conocidos)
        if (estado & bit) texto += (texto.empty() ? "" : ", ") + std::string(que);
    return texto;
}

// This uses two calls: the first, with no buffer, only reports the size needed, and the second
// fills the buffer. A size smaller than Info, or a failed second call, gives an empty vector,
// which callers treat as no information.
template <typename Info>
std::vector<BYTE> leer(HANDLE h, DWORD nivel, DWORD trabajo = 0)
{
    DWORD necesario = 0;
    trabajo ? GetJobW(h, trabajo, nivel, nullptr, 0, &necesario) : GetPrinterW(h, nivel, nullptr, 0, &necesario);
    std::vector<BYTE> datos(necesario >= sizeof(Info) ? necesario : 0);
    if (datos.empty()) return {};
    const BOOL ok = trabajo ? GetJobW(h, trabajo, nivel, datos.data(), necesario, &necesario)
                            : GetPrinterW(h, nivel, datos.data(), necesario, &necesario);
    return ok ? datos : std::vector<BYTE>{};
}

}  // namespace

std::optional<std::string> enviar_a_cola(const std::string& nombre, const std::string& bytes,
                                         const EnvioImpresora& envio)
{
    // The deadline is fixed before the queue is opened, so opening, checking, writing and
    // following the job all count against espera_total_ms.
    const auto limite = reloj::now() + std::chrono::milliseconds(envio.espera_total_ms);
    Cola cola(QString::fromStdString(nombre).toStdWString());
    if (!cola.abierta()) return "no existe la cola de impresión " + nombre;
    const std::vector<BYTE> impresora = leer<PRINTER_INFO_2W>(cola.h(), 2);
    // When the printer's information cannot be read, these checks are skipped and the job is
    // attempted anyway.
    if (!impresora.empty()) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(impresora.data());
        if (info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE)
            return "la cola de impresión " + nombre + " está configurada para usar la impresora sin conexión";
        if (const std::string p = problemas(info->Status); !p.empty())
            return con_detalle("la cola de impresión " + nombre + " está detenida", p);
    }
    const DWORD trabajo = cola.empezar();
    if (trabajo == 0) return "la cola " + nombre + " no acepta datos en crudo (RAW ni XPS_PASS)";
    DWORD escritos = 0;
    // Each step runs only if the previous one succeeded. Success also needs escritos to equal the
    // full byte count, checked below.
    const bool ok =
        StartPagePrinter(cola.h())
        && WritePrinter(cola.h(), const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &escritos)
        && EndPagePrinter(cola.h()) && cola.terminar();
    // Deleting the job stops a partly sent or late ticket from printing after the failure has been
    // reported.
    auto cancelar = [&] { SetJobW(cola.h(), trabajo, 0, nullptr, JOB_CONTROL_DELETE); };
    if (!ok || escritos != bytes.size()) {
        cancelar();
        return "no se pudo enviar el ticket a la cola " + nombre;
    }
    // A job that leaves the queue was printed (the queue does not keep
    // printed documents unless told to, and then it says so).
    for (;;) {
        // An empty read is taken to mean the job has left the queue, which counts as printed.
        const std::vector<BYTE> datos = leer<JOB_INFO_1W>(cola.h(), 1, trabajo);
        if (datos.empty()) return std::nullopt;
        const DWORD estado = reinterpret_cast<const JOB_INFO_1W*>(datos.data())->Status;
        if (estado & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) return std::nullopt;
        const std::string p = problemas_trabajo(estado);
        // The loop gives up when the next pause would reach into the margin kept for cancelling.
        // E.g. with espera_total_ms 10000, no new look starts later than about 9.4 s after the
        // start.
        if (!p.empty() || reloj::now() + PAUSA_CONSULTA > limite - MARGEN_CANCELAR) {
            cancelar();
            return p.empty() ? "la cola " + nombre + " no imprimió el ticket en " + segundos(envio.espera_total_ms)
                             : con_detalle("la cola " + nombre + " no imprimió el ticket", p);
        }
        std::this_thread::sleep_for(PAUSA_CONSULTA);
    }
}

#else

#include <cups/cups.h>

#include <memory>
#include <vector>

namespace {

using Respuesta = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

// libcups asks this each time a wait passes its time-out: go on waiting
// while the whole job's limit allows.
int seguir_esperando(http_t*, void* limite) { return reloj::now() < *static_cast<reloj::time_point*>(limite); }

// The printer's or job's state reasons in Spanish where we know them,
// followed by CUPS's own message, which is in the service's language.
std::string detalle_de(ipp_t* respuesta, const char* razones, const char* mensaje)
{
    // Reasons are matched by prefix, so a reason with a suffix such as "media-empty-error" still
    // matches "media-empty".
    const std::pair<const char*, const char*> conocidas[] = {
        {"paused", "en pausa"},
        {"media-empty", "sin papel"},
        {"media-needed", "sin papel"},
        {"cover-open", "con la tapa abierta"},
        {"door-open", "con la tapa abierta"},
        {"offline", "fuera de línea"},
        {"connecting-to-device", "no se llega a la impresora"},
        {"job-hold-until-specified", "trabajo retenido"},
        {"job-canceled-by-user", "trabajo cancelado"},
        {"aborted-by-system", "trabajo abortado"},
    };
    std::string texto;
    // Empty parts, and parts already contained in the text, are skipped, so media-empty plus
    // media-needed give "sin papel" only once; parts are joined by "; ".
    auto agregar = [&](const std::string& parte) {
        if (!parte.empty() && texto.find(parte) == std::string::npos) texto += (texto.empty() ? "" : "; ") + parte;
    };
    if (ipp_attribute_t* a = ippFindAttribute(respuesta, razones, IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            const std::string razon = ippGetString(a, i, nullptr);
            for (const auto& [clave, que] : conocidas)
                if (razon.rfind(clave, 0) == 0) agregar(que);
        }
    }
    // CUPS's own message is added last, and is dropped when its text already appears.
    if (ipp_attribute_t* a = ippFindAttribute(respuesta, mensaje, IPP_TAG_TEXT)) agregar(ippGetString(a, 0, nullptr));
    return texto;
}

int entero(ipp_t* respuesta, const char* nombre, int por_defecto)
{
    // IPP_TAG_ZERO accepts any value tag; a missing attribute yields por_defecto.
    ipp_attribute_t* a = ippFindAttribute(respuesta, nombre, IPP_TAG_ZERO);
    return a ? ippGetInteger(a, 0) : por_defecto;
}

// Handles one send through CUPS. The constructor fixes the deadline and builds the queue URI, and
// the destructor closes the connection, which is why copying is deleted. enviar connects, checks
// the queue, creates and writes the job, then follows it. Each failure returns a Spanish reason.
class EnvioCups {
public:
    EnvioCups(const std::string& nombre, const EnvioImpresora& envio)
        : nombre_(nombre), envio_(envio), limite_(reloj::now() + std::chrono::milliseconds(envio.espera_total_ms))
    {
        // The URI only names the queue inside requests; the connection itself goes to
        // cupsServer().
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri_, sizeof uri_, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         nombre.c_str());
    }
    ~EnvioCups()
    {
        if (http_) httpClose(http_);
    }
    EnvioCups(const EnvioCups&) = delete;
    EnvioCups& operator=(const EnvioCups&) = delete;

    std::optional<std::string> enviar(const std::string& bytes)
    {
        // The connection wait is capped by the whole limit; e.g. 3000 ms and 2000 ms give 2000 ms.
        const auto espera = std::min(envio_.espera_conexion_ms, envio_.espera_total_ms);
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, espera, nullptr);
        if (!http_) return "no se pudo conectar con el servicio de impresión (CUPS) en " + segundos(espera);
        // Waits wake every 0.1 s and ask seguir_esperando whether to continue, so a blocking
        // request gives up once limite_ has passed.
        httpSetTimeout(http_, 0.1, seguir_esperando, &limite_);

        Respuesta cola = estado_cola();
        if (!cola) return sin_respuesta("la cola de impresión " + nombre_ + " no respondió");
        // cupsLastError reflects the request just made. NOT_FOUND is tested before the general
        // error range so it gets its own reason.
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return "no existe la cola de impresión " + nombre_;
        // Statuses up to OK_CONFLICTING count as success; anything above is an error.
        if (cupsLastError() > IPP_STATUS_OK_CONFLICTING)
            return "no se pudo consultar la cola de impresión " + nombre_ + ": " + cupsLastErrorString();
        if (auto parada = detenida(cola.get())) return parada;
        // A queue that does not report this attribute is treated as accepting jobs.
        ipp_attribute_t* acepta = ippFindAttribute(cola.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        if (acepta && !ippGetBoolean(acepta, 0))
            return con_detalle("la cola de impresión " + nombre_ + " no acepta trabajos",
                               detalle_de(cola.get(), "printer-state-reasons", "printer-state-message"));

        trabajo_ = cupsCreateJob(http_, nombre_.c_str(), "Ticket", 0, nullptr);
        // Job number 0 means no job was created, and it also keeps cancelar from cancelling
        // anything.
        if (trabajo_ == 0) return sin_respuesta("la cola de impresión " + nombre_ + " no aceptó el ticket");
        // Data is written only if the document start answered CONTINUE. cupsFinishDocument runs in
        // either case, so the request is closed before any cancel.
        const bool escrito =
            cupsStartDocument(http_, nombre_.c_str(), trabajo_, "ticket", CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE
            && cupsWriteRequestData(http_, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
        if (cupsFinishDocument(http_, nombre_.c_str()) != IPP_STATUS_OK || !escrito)
            return cancelar(sin_respuesta("la cola " + nombre_ + " no terminó de recibir el ticket"));
        return seguir_trabajo();
    }

private:
    Respuesta pedir(ipp_op_t operacion, std::initializer_list<const char*> atributos)
    {
        ipp_t* pedido = ippNewRequest(operacion);
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_);
        // Job requests also carry job-id, so trabajo_ must already be set when they are made.
        if (operacion == IPP_OP_GET_JOB_ATTRIBUTES)
            ippAddInteger(pedido, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", trabajo_);
        ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      static_cast<int>(atributos.size()), nullptr, atributos.begin());
        // Respuesta owns the reply and frees it with ippDelete; a null reply means the request
        // failed or timed out.
        return {cupsDoRequest(http_, pedido, "/"), ippDelete};
    }

    Respuesta estado_cola()
    {
        return pedir(IPP_OP_GET_PRINTER_ATTRIBUTES,
                     {"printer-state", "printer-state-reasons", "printer-state-message", "printer-is-accepting-jobs"});
    }

    std::optional<std::string> detenida(ipp_t* cola) const
    {
        // A missing printer-state reads as idle, so only an explicit stopped state counts as a
        // failure.
        if (entero(cola, "printer-state", IPP_PSTATE_IDLE) != IPP_PSTATE_STOPPED) return std::nullopt;
        return con_detalle("la cola de impresión " + nombre_ + " está detenida",
                           detalle_de(cola, "printer-state-reasons", "printer-state-message"));
    }

    std::string sin_respuesta(const std::string& motivo) const
    {
        // Once the deadline has passed, the reason is the time-out instead of CUPS's last error
        // text.
        if (reloj::now() >= limite_)
            return "el servicio de impresión (CUPS) no respondió en " + segundos(envio_.espera_total_ms);
        return motivo + ": " + cupsLastErrorString();
    }

    // Follows the job until it completed; a job held, stopped, cancelled or
    // aborted, a queue stopped meanwhile or the limit is a failure.
    std::optional<std::string> seguir_trabajo()
    {
        // The loop stops MARGEN_CANCELAR before the limit so that the cancel still fits inside it;
        // e.g. with 10000 ms, hasta is 9.5 s after the start.
        const auto hasta = limite_ - MARGEN_CANCELAR;
        for (;;) {
            Respuesta t =
                pedir(IPP_OP_GET_JOB_ATTRIBUTES, {"job-state", "job-state-reasons", "job-printer-state-message"});
            if (!t || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
                return cancelar(sin_respuesta("no se pudo seguir el ticket en la cola " + nombre_));
            // A missing job-state reads as pending, and the loop keeps waiting.
            const int estado = entero(t.get(), "job-state", IPP_JSTATE_PENDING);
            if (estado == IPP_JSTATE_COMPLETED) return std::nullopt;
            const std::string detalle = detalle_de(t.get(), "job-state-reasons", "job-printer-state-message");
            // Any state other than pending, processing or completed (held, stopped, cancelled or
            // aborted) fails with the job's reasons.
            if (estado != IPP_JSTATE_PENDING && estado != IPP_JSTATE_PROCESSING)
                return cancelar(con_detalle("la cola " + nombre_ + " no imprimió el ticket", detalle));
            // The queue is checked again on every pass, so a queue stopped while the job waits
            // fails at once; a queue query with no reply is ignored here.
            if (Respuesta cola = estado_cola())
                if (auto parada = detenida(cola.get())) return cancelar(*parada);
            // With hasta 9.5 s after the start and pauses of 100 ms, the last look begins before
            // 9.4 s.
            if (reloj::now() + PAUSA_CONSULTA >= hasta)
                return cancelar(
                    con_detalle("la cola " + nombre_ + " no imprimió el ticket en " + segundos(envio_.espera_total_ms),
                                detalle));
            std::this_thread::sleep_for(PAUSA_CONSULTA);
        }
    }

    // The job must not come out after the failure was reported: the retry
    // sends it again.
    std::string cancelar(const std::string& motivo)
    {
        // Nothing is cancelled when no job was ever created.
        if (trabajo_ != 0) cupsCancelJob2(http_, nombre_.c_str(), trabajo_, 0);
        return motivo;
    }

    const std::string nombre_;
    const EnvioImpresora envio_;
    reloj::time_point limite_;
    char uri_[HTTP_MAX_URI] = {};
    http_t* http_ = nullptr;
    int trabajo_ = 0;
};

}  // namespace

std::optional<std::string> enviar_a_cola(const std::string& nombre, const std::string& bytes,
                                         const EnvioImpresora& envio)
{
    // A fresh EnvioCups is used for each send; its connection closes when it goes out of scope on
    // return.
    return EnvioCups(nombre, envio).enviar(bytes);
}

#endif
