#pragma once

class QWidget;

// The link, date, file and choice cells, the sections and the navigation
// row, editing beside viewing.
QWidget *formCellsPage(int width, bool arabic);
