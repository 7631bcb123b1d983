#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/widgets/ScrollView.h"

namespace engine {

// A vertical scroll view of equal cells in rows and columns, filled by a cell
// factory. Cell i sits in row i / columns (row 0 at the top of the container)
// and column i % columns; the container is columns x cell width wide and
// rows x cell height high.
//
// Only the cells that show in the view exist in the container. A cell that
// scrolls out is taken out of the container and kept for reuse; the factory is
// handed such a cell (or null) together with the index it must show, and
// returns the cell to use (the one handed in, or a new one). The grid places the
// returned cell's box at its slot and adds it to the container. A cell whose
// content size is zero gets the cell size.
class GridView : public ScrollView {
public:
    using DataSource = std::function<Node*(Node* convertCell, unsigned index)>;

    static GridView* create(const Size& viewSize, const Size& cellSize, unsigned cellCount, DataSource source);
    bool initWithGrid(const Size& viewSize, const Size& cellSize, unsigned cellCount, DataSource source);

    void setDataSource(DataSource source) { m_source = std::move(source); }
    void setCellSize(const Size& size);
    const Size& getCellSize() const { return m_cellSize; }
    void setCountOfCell(unsigned count);
    unsigned getCountOfCell() const { return m_count; }
    void setColumns(unsigned columns);
    unsigned getColumns() const { return m_columns; }
    unsigned getRows() const;

    // Drops every cell (into the reuse queue), sizes the container for the cells and
    // asks the factory again for those that show. The offset stays where it is.
    void reloadData();

    // The cell showing index `index`, or null when it does not show.
    Node* cellAtIndex(unsigned index) const;
    // The indices of the cells that exist now, ascending.
    std::vector<unsigned> visibleIndices() const;
    std::size_t reusableCellCount() const { return m_reuse.size(); }
    // Where cell `index` sits in the container (its lower-left corner).
    Vec2 cellOrigin(unsigned index) const;

protected:
    void onContentOffsetChanged() override;

private:
    void updateContainerSize();
    void updateCells();
    void rangeShown(unsigned& first, unsigned& last) const;   // [first, last), rows * columns

    Size m_cellSize;
    unsigned m_count = 0;
    unsigned m_columns = 1;
    DataSource m_source;
    std::map<unsigned, RefPtr<Node>> m_cells;
    std::vector<RefPtr<Node>> m_reuse;
    bool m_updating = false;
    bool m_loaded = false;
};

} // namespace engine
