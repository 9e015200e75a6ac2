/*
 * A base view that draws nothing: Draw forwards to DrawDefault, whose body is empty.
 */
#include "rtaskit/CPlugInView.h"

namespace RTASKit
{

CPlugInView::CPlugInView() = default;
CPlugInView::~CPlugInView() = default;

void CPlugInView::Draw(const SRect16& area)
{
    DrawDefault(area);
}

void CPlugInView::DrawDefault(const SRect16&)
{
}

} // namespace RTASKit
