/*
 * Draws pictures of a layout tab in two ways. layoutSchematic groups the tab's fields into
 * elements, maps each field onto a TShuXing style by its field name, and paints the background and
 * each element's grid of captioned cells. layoutScreenPicture copies the contest into a scratch
 * folder, saves the values there with the tab's own save, and has the ScreenPreviews opener render
 * the screen. LayoutPreview holds the unsaved values, delays redraws with a single-shot timer, and
 * picks between the two drawings. A file-level flag lets only one screen render run at a time.
 * runLayoutPreview does the same from the command line and writes the result to a PNG.
 */
#include "layoutpreview.h"

#include "core/numbers.h"
#include "core/records.h"
#include "core/ui/cellgrid.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stageframes.h"
#include "core/ui/stagetext.h"
#include "core/wholefile.h"

#include "core/contestdb.h"
#include "core/settings.h"
#include "core/ui/screenpreviews.h"

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>

#include <QFile>
#include <QPainter>
#include <cstdio>

namespace qs {

namespace {

constexpr int kStageWidth = 1024;
constexpr int kStageHeight = 768;

// One element of the tab: an SX row, or the keys of one group of the
// settings file.
struct Element
{
    QString caption;
    TShuXing style;
    // Only elements that received a LEFT or TOP value get drawn.
    bool placed = false; // it has a position of its own
    QString picture;
};

// Text that is not a number gives 0.
int number(const ControlValue &v) { return v.text.trimmed().toInt(); }

// Applies a field to the element by what it means on the stage.
void apply(Element &e, const LayoutField &f, const ControlValue &v)
{
    const QString name = f.field.toUpper();
    // For SX rows the upper-cased field name must equal a listed name; for other stores it only
    // has to end with one. For example, an ini field "XX_LEFT" sets Left.
    auto is = [&](std::initializer_list<const char *> suffixes) {
        for (const char *s : suffixes)
            if (f.store == LayoutStore::Sx ? name == QLatin1String(s) : name.endsWith(QLatin1String(s)))
                return true;
        return false;
    };
    // The branches are tried in order and the first match wins, so each field sets at most one
    // property.
    if (f.store == LayoutStore::Sx ? is({"LEFT"}) : is({"_LEFT", "MB_LEFT"})) {
        e.style.Left = number(v);
        e.placed = true;
    } else if (f.store == LayoutStore::Sx ? is({"TOP"}) : is({"_TOP", "_TOP1", "_TOP_", "MB_TOP"})) {
        e.style.Top = number(v);
        e.placed = true;
    } else if (is({"WIDTH", "_K", "_MBK", "_WIDTH", "HTK"})) {
        e.style.Width = number(v);
    } else if (is({"HEIGHT", "_G", "_MBG", "_HEIGTH", "_HEIGHT"})) {
        e.style.Height = number(v);
    } else if (f.store == LayoutStore::Sx ? is({"HANG"}) : is({"_H"})) {
        e.style.Rows = number(v);
    } else if (f.store == LayoutStore::Sx ? is({"LIE"}) : is({"_L"})) {
        e.style.Cols = number(v);
    } else if (f.store == LayoutStore::Sx ? is({"HJ"}) : is({"_HJ"})) {
        e.style.RowGap = number(v);
    } else if (f.store == LayoutStore::Sx ? is({"LJ"}) : is({"_LJ"})) {
        e.style.ColGap = number(v);
    } else if (f.kind == ControlKind::Choice && f.label.endsWith(QStringLiteral("字体"))) {
        e.style.FontName = v.text;
    } else if (is({"SIZE", "SZIE"})) {
        e.style.FontSize = number(v);
    } else if (f.kind == ControlKind::Color && !is({"BCOLOR", "MB_COLOR", "LB", "DJ"})) {
        // An unconvertible colour falls back to 0.
        e.style.FontColor = strToIntStrict(storedColorDecimal(v.color)).value_or(0);
    } else if (f.kind == ControlKind::Bold) {
        e.style.Bold = isBoldText(v.text);
    } else if (f.kind == ControlKind::File && e.picture.isEmpty()) {
        e.picture = v.text;
    }
}

} // namespace

QImage layoutSchematic(const LayoutTab &tab, const LayoutValues &values, const ProgramFolder &folder)
{
    // The picture is drawn at stage size, so element coordinates map 1:1 onto it; the dark fill
    // shows where no background covers it.
    QImage image(kStageWidth, kStageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x1b, 0x2a, 0x4a));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QList<Element> elements;
    QString background;
    QString lastKey;
    for (const LayoutField &f : tab.fields) {
        // Hidden fields and the CaiDan and Admin stores add nothing to the drawing.
        if (!f.shown || f.store == LayoutStore::CaiDan || f.store == LayoutStore::Admin)
            continue;
        // An address with no value takes the field's default, converted by layoutValue.
        const ControlValue v = values.value(f.address(), layoutValue(f, f.defaultValue));
        // The screen's background: a picture field of a background group.
        if (f.kind == ControlKind::File && background.isEmpty()
            && (f.store == LayoutStore::Bj || f.group.contains(QStringLiteral("背景")))) {
            background = v.text;
            // The background field is skipped as an element, so it never becomes an element's
            // picture.
            continue;
        }
        // Consecutive fields with the same key build one element. A key that comes back after a
        // different one starts a new element.
        const QString key = f.store == LayoutStore::Sx ? f.key + f.element : f.group;
        if (key != lastKey || elements.isEmpty()) {
            Element e;
            e.caption = f.store == LayoutStore::Sx ? f.element : f.group;
            // Rows and columns start at 1, so an element without HANG or LIE fields draws a single
            // cell.
            e.style.Rows = 1;
            e.style.Cols = 1;
            elements << e;
            lastKey = key;
        }
        apply(elements.last(), f, v);
    }

    // A missing picture shows nothing.
    if (!background.trimmed().isEmpty()) {
        // A relative path is resolved against the program folder; a picture that fails to load
        // leaves the fill.
        const QImage art(folder.resolve(background.trimmed()));
        if (!art.isNull())
            p.drawImage(QRect(0, 0, kStageWidth, kStageHeight), art);
    }

    for (const Element &e : elements) {
        if (!e.placed || e.style.Width <= 0 || e.style.Height <= 0)
            continue;
        // Limits the grid to 40 x 40 cells; a stored 0 becomes 1.
        const int rows = std::clamp(e.style.Rows, 1, 40);
        const int cols = std::clamp(e.style.Cols, 1, 40);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const QRect cell = cellRect(e.style, r, c);
                paintStageFrame(p, cell, StageFrame::Card);
                // Cells of a grid are numbered row by row from 1. For example, with 2 rows and 3
                // columns, the cell at r=1, c=0 reads "4". A single cell shows the element's
                // caption instead.
                const QString caption = rows * cols > 1 ? QString::number(r * cols + c + 1) : e.caption;
                QFont font = stageFont(e.style.FontName, std::clamp(e.style.FontSize, 6, 200), e.style.Bold);
                // The font is fitted to the cell less a 4 px side inset and a 2 px top and bottom
                // inset.
                font = fitFont(font, caption, cell.adjusted(4, 2, -4, -2).size());
                p.setFont(font);
                p.setPen(stageFrameText(StageFrame::Card));
                p.drawText(cell, Qt::AlignCenter, caption);
            }
        }
    }
    return image;
}

QImage layoutScreenPicture(const LayoutTab &tab, const LayoutValues &values, const ProgramFolder &live,
                           const ScreenPreviews &previews, ScratchHome &scratch, QString *error)
{
    // Puts a fresh copy of the live contest in the scratch folder; on failure refresh sets the
    // error.
    if (!scratch.refresh(live, error))
        return {};
    const ProgramFolder folder = scratch.folder();
    const QString connection = QStringLiteral("layout-preview-save");
    PageResult saved;
    {
        ContestDatabase::OpenOptions options;
        options.checkPages = false; // a copy SQLite has just written
        ContestDatabase::OpenReport report;
        QSqlDatabase db = ContestDatabase::open(folder.databaseFile(), connection, options, &report);
        if (!db.isValid() || !db.isOpen()) {
            // The handle is released before close on the failure path as well.
            db = QSqlDatabase();
            ContestDatabase::close(connection);
            if (error)
                *error = ContestDatabase::describe(folder.databaseFile(), report);
            return {};
        }
        QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF")); // a copy: nothing to keep safe
        // Settings built on the scratch folder, so the save writes only to the copy.
        saved = saveLayoutTab(Settings(folder), db, tab, values);
    }
    ContestDatabase::close(connection);
    if (!saved.ok) {
        // When a detail is present, the error reads "message (detail)".
        if (error)
            *error
                = saved.detail.isEmpty() ? saved.message : saved.message + QStringLiteral(" (") + saved.detail + QLatin1Char(')');
        return {};
    }
    // The screen is rendered from the scratch folder that holds the saved values.
    return previews.render(tab.id, folder, error);
}

namespace {
// One picture at a time: drawing a screen handles pending events, among
// them other previews' timers.
bool g_rendering = false;
} // namespace

LayoutPreview::LayoutPreview(const LayoutTab &tab, const ProgramFolder &folder, const ScreenPreviews *previews, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_folder(folder)
    , m_previews(previews && previews->has(tab.id) ? previews : nullptr)
{
    setObjectName(QStringLiteral("layout-preview"));
    setMinimumSize(256, 192);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kQuietMs);
    // Each setValues call restarts the timer, so drawing waits until changes pause for kQuietMs.
    connect(&m_debounce, &QTimer::timeout, this, [this] { render(false); });
}

LayoutPreview::~LayoutPreview() = default;

bool LayoutPreview::drawnByScreen() const { return m_previews != nullptr; }

void LayoutPreview::setValues(const LayoutValues &values)
{
    m_values = values;
    m_stale = true;
    // The first schematic is drawn at once so a picture exists right away; later changes and every
    // screen render go through the timer.
    if (m_picture.isNull() && !m_previews)
        render(true);
    else
        m_debounce.start();
}

void LayoutPreview::renderNow()
{
    m_debounce.stop();
    render(true);
}

void LayoutPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Deferred to the event loop so showing can finish first. It is skipped when the timer is
    // pending, because that timeout will draw anyway.
    if (m_stale && m_previews)
        QTimer::singleShot(0, this, [this] {
            if (m_stale && !m_debounce.isActive())
                render(false);
        });
}

void LayoutPreview::render(bool evenHidden)
{
    // The schematic is cheap, so it ignores visibility and the one-at-a-time flag.
    if (!m_previews) {
        m_picture = layoutSchematic(m_tab, m_values, m_folder);
        m_stale = false;
        update();
        emit pictureChanged();
        return;
    }
    if (g_rendering) { // another preview is drawing: after it
        // Another preview is drawing, so this one tries again after kQuietMs.
        m_debounce.start();
        return;
    }
    if (!isVisible() && !evenHidden)
        return; // drawn when shown (m_stale stays)
    g_rendering = true;
    // A QPointer becomes null if the focused widget is deleted while the screen renders.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // The scratch folder is created on first use and reused for later renders.
    if (!m_scratch)
        m_scratch = std::make_unique<ScratchHome>();
    QString error;
    const QImage picture = layoutScreenPicture(m_tab, m_values, m_folder, *m_previews, *m_scratch, &error);
    if (focus && QApplication::focusWidget() != focus)
        focus->setFocus();
    g_rendering = false;
    m_stale = false;
    if (picture.isNull()) {
        // A value the save refuses (an empty number field) keeps the last
        // picture; without one the schematic stands in.
        qWarning("layout preview %s: %s", qPrintable(m_tab.id), qPrintable(error));
        if (!m_picture.isNull())
            return;
        m_picture = layoutSchematic(m_tab, m_values, m_folder);
    } else {
        m_picture = picture;
    }
    update();
    emit pictureChanged();
}

void LayoutPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture.isNull())
        return;
    // Scaled to fit with the aspect ratio kept and centred, leaving bars on the longer side.
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_picture);
}

int runLayoutPreview(const QStringList &arguments, const ScreenPreviews *previews)
{
    // When "--preview" is absent, at is -1 and the tab name is taken from the first argument.
    const int at = arguments.indexOf(QStringLiteral("--preview"));
    const QString tabName = arguments.value(at + 1);
    const QString out = arguments.value(at + 2);
    const LayoutTab *tab = layoutTab(tabName);
    auto fail = [](const QString &why) {
        std::fprintf(stderr, "preview: %s\n", why.toUtf8().constData());
        return 1;
    };
    if (!tab)
        return fail(QStringLiteral("no tab %1").arg(tabName));
    // An output that is missing or is another option is refused.
    if (out.isEmpty() || out.startsWith(QLatin1String("--")))
        return fail(QStringLiteral("no picture file given"));
    const ProgramFolder folder = ProgramFolder::fromApplication(arguments);
    const QString connection = QStringLiteral("layout-preview");
    LayoutValues values;
    {
        // The stored values, read from a copy: the contest is not opened
        // for writing.
        ScratchHome stored;
        QString error;
        if (!stored.refresh(folder, &error))
            return fail(error);
        // Opened on the copy, so the stored contest is only read.
        QSqlDatabase db = ContestDatabase::open(stored.folder().databaseFile(), connection, &error);
        if (!db.isValid() || !db.isOpen()) {
            db = QSqlDatabase();
            ContestDatabase::close(connection);
            return fail(error);
        }
        loadLayoutTab(Settings(stored.folder()), db, *tab, &values);
        // The handle is released before the connection is closed.
        db = QSqlDatabase();
        ContestDatabase::close(connection);
    }
    if (const int with = arguments.indexOf(QStringLiteral("--with")); with >= 0) {
        QFile file(arguments.value(with + 1));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(arguments.value(with + 1)));
        QList<QPair<QString, QString>> lines;
        QList<const LayoutTab *> touched;
        const LayoutFileResult parsed = parseLayoutFile(QString::fromUtf8(file.readAll()), &lines, &touched);
        if (!parsed.ok)
            return fail(parsed.errors.join(QLatin1Char('\n')));
        // Only lines whose address belongs to this tab are layered on; the rest are ignored.
        for (const auto &[address, value] : lines)
            if (const LayoutField *f = tab->fieldAt(address))
                values.insert(address, layoutValue(*f, value));
    }
    QImage picture;
    if (previews && previews->has(tab->id)) {
        // A fresh scratch folder is used for this single render.
        ScratchHome scratch;
        QString error;
        picture = layoutScreenPicture(*tab, values, folder, *previews, scratch, &error);
        if (picture.isNull())
            return fail(error);
    } else {
        picture = layoutSchematic(*tab, values, folder);
    }
    QString error;
    if (!writeImageFile(out, picture, "PNG", -1, &error))
        return fail(error);
    return 0;
}

} // namespace qs
