/*
 * Moves a room description between its bytes and the struct in layout order, with Read and Write
 * as mirror images. The hallData blocks are carried through unchanged, which keeps the later
 * fields at their offsets and returns those bytes as they came.
 */
#include "client/records/RoomBlock.h"

#include "client/records/RecordReader.h"
#include "client/records/RecordWriter.h"

RoomBlock RoomBlock::Read(CRecordReader& reader)
{
    RoomBlock b;
    reader.ReadBytes(b.hallData0);
    b.nRoomSerial = reader.ReadInt32();
    b.nRoomFlags = reader.ReadInt32();
    // The four 64-byte texts run from offset 20 to 276, where the next word starts.
    reader.ReadTextField(b.szRoomName);
    reader.ReadTextField(b.szAdvertBase);
    reader.ReadTextField(b.szNoticeHost);
    reader.ReadTextField(b.szPlaceName);
    b.nHallWord276 = reader.ReadInt32();
    b.nNoticeInterval = reader.ReadInt32();
    reader.ReadBytes(b.hallData284);
    b.nRoomOptions = reader.ReadInt32();
    reader.ReadBytes(b.hallData296);
    b.nEnterWord = reader.ReadInt32();
    b.nRoomWord = reader.ReadInt32();
    reader.ReadBytes(b.hallData312);
    b.nLevelListFlag = reader.ReadInt32();
    reader.ReadBytes(b.hallData324);
    return b;
}

void RoomBlock::Write(CRecordWriter& writer) const
{
    writer.WriteBytes(hallData0);
    writer.WriteInt32(nRoomSerial);
    writer.WriteInt32(nRoomFlags);
    writer.WriteTextField(szRoomName);
    writer.WriteTextField(szAdvertBase);
    writer.WriteTextField(szNoticeHost);
    writer.WriteTextField(szPlaceName);
    writer.WriteInt32(nHallWord276);
    writer.WriteInt32(nNoticeInterval);
    writer.WriteBytes(hallData284);
    writer.WriteInt32(nRoomOptions);
    writer.WriteBytes(hallData296);
    writer.WriteInt32(nEnterWord);
    writer.WriteInt32(nRoomWord);
    writer.WriteBytes(hallData312);
    writer.WriteInt32(nLevelListFlag);
    // These 120 bytes from offset 324 complete the 444; whatever follows the block in a record
    // depends on that total.
    writer.WriteBytes(hallData324);
}
