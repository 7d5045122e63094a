// The model of one slope section: every data set of the section, the calculation-time polygon
// model, the results block of the last calculation, the undo and redo stacks, the output lines
// and the display state. The document holds exactly one for its whole life; views, panes and
// dialogs hold no model data of their own (dialogs get copies and hand them back).
//
// The container builds its members with their defaults, dispatches the document's "data.xml"
// tree to its data sets, draws the section by asking each data set to draw itself, and stores
// and loads the undo snapshots of the data sets an UndoDataMask names. Its imports, the
// re-basing of the data sets on the data origin and the fitting of the view live in their own
// model/ files; the calculation's operations (slicing, the run, the search) in analysis/ files
// named for what they do.
//
// Not copyable: the results block is shared with a running calculation.
// UI thread only; while the calculation state is CALC_RUNNING the calculation's threads read
// the container and nothing may change it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/CResultData.h"
#include "model/CAnchorData.h"
#include "model/CBaseFunc.h"
#include "model/CConvert.h"
#include "model/CGeoFunc.h"
#include "model/CGroundData.h"
#include "model/CSeismicData.h"
#include "model/CSetting.h"
#include "model/CSlopeGeo.h"
#include "model/CSoilData.h"
#include "model/CSoilPolygon.h"
#include "model/CSurfaceData.h"
#include "model/CUndoRedo.h"
#include "model/CWaterData.h"
#include "model/KorvaneCodes.h"
#include "model/PersistKit.h"
#include "platform/Archive.h"
#include "platform/Graphics.h"

class CMySlide {
public:
    // Every member with its default, in declaration order: the settings take the built-in
    // defaults, then the user's stored defaults, then the method pair of the stored surface type;
    // the data sets that keep stored defaults read them (and create the missing ones) as they
    // are built; the soil table gets its one default soil, key 0 (id 0, order 0, "岩土层1");
    // the welcome line comes last.
    CMySlide();
    CMySlide(const CMySlide&) = delete;
    CMySlide& operator=(const CMySlide&) = delete;
    virtual ~CMySlide() = default;

    // Reads (bLoad true) or writes (false) the data sets of the "data.xml" tree, in the order
    // Setting, SoilList and SoilPntLists, SoilPolygonPnt and SoilPolygons, Ground, Water,
    // Surface, PntLoad, DistLoad, Anchor, Seismic, Convert. Every data set is called, also after
    // one returned false; the result is true when all of them returned true. The root element,
    // the file version and the status attributes are the document's.
    // Writing appends list entries to the tree as it is, so write into a fresh tree.
    // Reading lets the tree's errors through (boost::property_tree::ptree_bad_path for a missing
    // list, std::out_of_range for a soil region naming no point): the document's open fails
    // then, and the data sets read before keep what they read. Repairs made while reading the
    // soil regions are reported into m_messages.
    bool ReadWriteXml(ptree& tree, bool bLoad);

    // Stores (bLoad false) or loads (true) the undo snapshots of the data sets that `mask`
    // names, one after the other from `start` in the open file, and returns the position just
    // after the last one (`start` when the mask names nothing). Order, by mask bit: 0x1
    // settings, 0x4 slope surface, 0x2 view transform, 0x8 soil regions and then soils, 0x10
    // water, 0x20 seismic data, 0x40 point loads, 0x80 line loads, 0x100 anchors, 0x200
    // slip-surface input; other bits are ignored. Each snapshot begins where the file stands
    // after the one before it.
    // A load is all or nothing across the mask: it changes no data set unless every snapshot
    // reads back whole. A short or damaged record throws (CArchiveException, or std::out_of_range
    // for soil regions naming unknown points) and leaves the model as it was; a failed store
    // throws CArchiveException, and the file past `start` is then undefined. The data sets
    // come back exactly as stored: nothing is re-based or rebuilt.
    uint64_t ReadWriteUndo(CArchiveFile& file, int mask, uint64_t start, bool bLoad);

    // Draws the section, bottom to top: soil regions, slope surface, soil lines, water table,
    // slip-surface input, point loads, line loads, anchors, the results block. Each data set
    // gets its own copy of m_convert. Draws nothing at all while the slope surface has no
    // entered point. Clears the one-shot highlights it shows.
    virtual void Draw(Graphics& g);

    // The welcome line, the first output line of every section.
    static constexpr const wchar_t* kWelcomeLine = L">>欢迎使用维川边坡计算软件Korvane。";
    // The name of the default soil of a new section.
    static constexpr const wchar_t* kDefaultSoilName = L"岩土层1";

    CConvert m_convert;          // view transform and data origin
    CSetting m_setting;          // project and calculation settings
    CGroundData m_ground;        // slope surface and section outline
    CSoilData m_soil;            // soil table and soil boundary lines
    CSoilPolygon m_soilPolygon;  // soil regions built from the outline and the soil lines
    CSlopeGeo m_slopeGeo;        // polygon model of a calculation; empty until a start builds it
    CWaterData m_water;          // water table and outside still-water level
    CSeismicData m_seismic;      // seismic intensity and coefficients
    // TODO(container): m_distLoad (CDistLoadData) and m_pntLoad (CPntLoadData).
    CSurfaceData m_surface;      // slip-surface input
    CAnchorData m_anchor;        // anchors and cables
    CUndoRedo m_undoRedo;        // filled and used by the document's undo code only
    CResultData m_result;        // results block of the last calculation
    CGeoFunc m_geoFunc;
    CBaseFunc m_baseFunc;
    MessageList m_messages;                 // output lines, oldest first; each begins with ">>"
    int m_displayState = DISP_CALC;         // DISP_CALC input and editing, DISP_QUERY results
    double m_frameTop = 0.0;                // top of the calculation frame, set by each run
    double m_frameBottom = 0.0;             // bottom of the calculation frame, set by each run
};
