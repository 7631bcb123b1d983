/*
 * Lays out numbered cells row by row from the top of a scrolling container and recycles their
 * nodes as the offset moves. An offset change reaches updateCells through the ScrollView hook:
 * rangeShown turns the offset into an index range, cells that left it go from m_cells to m_reuse,
 * and the factory is asked for indices that have no cell yet. No cell is made until the first
 * reloadData sets m_loaded. The size, count and column setters only resize the container, so
 * reloadData must follow them for existing cells to be rebuilt.
 */
#include "engine/widgets/GridView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

GridView* GridView::create(const Size& viewSize, const Size& cellSize, unsigned cellCount, DataSource source) {
    GridView* g = new GridView();
    if (g->initWithGrid(viewSize, cellSize, cellCount, std::move(source))) {
        g->autorelease();
        return g;
    }
    delete g;
    return nullptr;
}

bool GridView::initWithGrid(const Size& viewSize, const Size& cellSize, unsigned cellCount, DataSource source) {
    // The base call comes first because it creates the container that updateContainerSize resizes.
    if (!initWithViewSize(viewSize)) return false;
    setDirection(ScrollDirection::Vertical);
    m_cellSize = cellSize;
    m_count = cellCount;
    m_source = std::move(source);
    updateContainerSize();
    return true;
}

void GridView::setCellSize(const Size& size) {
    m_cellSize = size;
    updateContainerSize();
}

void GridView::setCountOfCell(unsigned count) {
    m_count = count;
    updateContainerSize();
}

void GridView::setColumns(unsigned columns) {
    // At least one column, since getRows and cellOrigin divide by m_columns.
    m_columns = std::max(1u, columns);
    updateContainerSize();
}

// Rounds up so that a part-filled last row counts: 10 cells in 3 columns give 12 / 3 = 4 rows, and
// 0 cells give 2 / 3 = 0.
unsigned GridView::getRows() const { return (m_count + m_columns - 1) / m_columns; }

void GridView::updateContainerSize() {
    setContainerSize(Size(m_columns * m_cellSize.width, getRows() * m_cellSize.height));
}

Vec2 GridView::cellOrigin(unsigned index) const {
    unsigned row = index / m_columns, column = index % m_columns;
    float top = getContainerSize().height;
    // Rows count downwards while y grows upwards, so the row's lower edge is measured from the
    // top. With 3 columns of 100 x 50 cells and a container 200 high, index 4 is row 1, column 1,
    // at (100, 200 - 2 * 50) = (100, 100).
    return Vec2(column * m_cellSize.width, top - (row + 1) * m_cellSize.height);
}

void GridView::rangeShown(unsigned& first, unsigned& last) const {
    first = last = 0;
    if (m_count == 0 || m_cellSize.width <= 0 || m_cellSize.height <= 0) return;
    // The part of the container inside the view, in the container's space.
    Vec2 offset = getContentOffset();
    const Size& view = getViewSize();
    float top = getContainerSize().height;
    float visBottom = -offset.y, visTop = -offset.y + view.height;
    float visLeft = -offset.x, visRight = -offset.x + view.width;
    // Rows counted from the top; a row shows when any of it is strictly inside.
    int rows = static_cast<int>(getRows());
    // With a container 200 high, rows of 50, a view 100 high and offset y -75, the view spans 75
    // to 175: firstRow is floor(25 / 50) = 0 and lastRow is ceil(125 / 50) - 1 = 2.
    int firstRow = static_cast<int>(std::floor((top - visTop) / m_cellSize.height));
    int lastRow = static_cast<int>(std::ceil((top - visBottom) / m_cellSize.height)) - 1;
    int firstCol = static_cast<int>(std::floor(visLeft / m_cellSize.width));
    int lastCol = static_cast<int>(std::ceil(visRight / m_cellSize.width)) - 1;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, rows - 1);
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, static_cast<int>(m_columns) - 1);
    if (firstRow > lastRow || firstCol > lastCol) return;
    // Columns outside the view are rare (the grid scrolls vertically); the row range
    // alone decides which cells exist, and columns only trim the ends.
    first = static_cast<unsigned>(firstRow) * m_columns + static_cast<unsigned>(firstCol);
    last = std::min(m_count, static_cast<unsigned>(lastRow) * m_columns + static_cast<unsigned>(lastCol) + 1);
}

void GridView::reloadData() {
    m_loaded = true;
    updateContainerSize();
    for (auto& entry : m_cells) {
        if (entry.second->getParent() == getContainer()) getContainer()->removeChild(entry.second.get(), true);
        m_reuse.push_back(entry.second);
    }
    m_cells.clear();
    updateCells();
}

void GridView::onContentOffsetChanged() {
    if (m_loaded) updateCells();
}

void GridView::updateCells() {
    // The factory may move the offset and land here again; the nested call returns at once instead
    // of running a second pass inside the loops below.
    if (m_updating) return;
    m_updating = true;
    RefPtr<GridView> keep(this);
    unsigned first = 0, last = 0;
    rangeShown(first, last);
    auto shown = [&](unsigned i) {
        if (i < first || i >= last) return false;
        unsigned column = i % m_columns;
        unsigned firstCol = first % m_columns, lastCol = (last - 1) % m_columns;
        return column >= firstCol && column <= lastCol;
    };
    // Cells that went out of the view wait for reuse.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (shown(it->first)) {
            ++it;
            continue;
        }
        if (it->second->getParent() == getContainer()) getContainer()->removeChild(it->second.get(), true);
        m_reuse.push_back(it->second);
        it = m_cells.erase(it);
    }
    for (unsigned i = first; i < last && m_source; ++i) {
        if (!shown(i) || m_cells.count(i)) continue;
        RefPtr<Node> convert;
        if (!m_reuse.empty()) {
            convert = m_reuse.back();
            m_reuse.pop_back();
        }
        // A local copy keeps the callable alive if the factory replaces the data source while it
        // runs.
        DataSource source = m_source;
        RefPtr<Node> cell = source(convert.get(), i);
        if (!cell) {
            log("GridView: no cell for index %u", i);
            if (convert) m_reuse.push_back(convert);
            continue;
        }
        if (cell->getContentSize() == Size()) cell->setContentSize(m_cellSize);
        // setPosition places the anchor point, so the anchor's distance from the corner is added:
        // a 100 x 50 cell anchored at its centre with origin (100, 100) goes to (150, 125).
        Vec2 anchor = cell->isIgnoreAnchorPointForPosition() ? Vec2() : cell->getAnchorPointInPoints();
        cell->setPosition(cellOrigin(i) + anchor);
        if (cell->getParent() != getContainer()) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            getContainer()->addChild(cell.get());
        }
        m_cells[i] = cell;
    }
    m_updating = false;
}

Node* GridView::cellAtIndex(unsigned index) const {
    auto it = m_cells.find(index);
    return it == m_cells.end() ? nullptr : it->second.get();
}

std::vector<unsigned> GridView::visibleIndices() const {
    std::vector<unsigned> out;
    for (auto& entry : m_cells) out.push_back(entry.first);
    return out;
}

} // namespace engine
