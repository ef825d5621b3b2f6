// The colour scope's request builder and reply unpacking on the link's frame buffers.
#include "colour-scope/qvhuex.h"
#include "link/link.h"

namespace colourscope {

namespace {
FrameBytes WriteBuf() {
    return FrameBytes(sensorlink::g.szWriteBuf, SensorFrame::kBytes);
}
ConstFrameBytes ReadBuf() {
    return ConstFrameBytes(sensorlink::g.szReadBuf, SensorFrame::kBytes);
}
}  // namespace

bool FillTxBuf(std::uint16_t order, std::uint16_t start, std::uint16_t address, std::uint16_t count) {
    const TxSources src{S.pp, S.cf, S.data3rdRoot};
    return colourscope::FillTxBuf(WriteBuf(), sensorlink::g.sync, order, start, address, count, src);
}

void GetRxBufPara() {
    colourscope::GetRxBufPara(ReadBuf(), S.pp);
}

void GetRxBufData() {
    colourscope::GetRxBufData(ReadBuf(), S.databuf);
}

}  // namespace colourscope
