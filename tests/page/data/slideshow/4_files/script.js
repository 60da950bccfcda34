
// Slide and notes frames
function IsWin( name ) { return window.name == name }
function IsNts() { return IsWin("PPTNts") }
function IsSldOrNts() { return IsWin("PPTSld") || IsWin("PPTNts") }
function GetObj( id ) { return document.all.item( id ) }
function SupportsPPTHTML()
{
	var v=navigator.appVersion, at=v.indexOf("MSIE "), n=0
	if( at < 0 ) return false
	n=parseFloat( v.substring( at+5, v.indexOf(";",at) ) )
	return n >= 4
}
function SupportsPPTAnimation() { return navigator.platform == "Win32" && navigator.appVersion.indexOf("Windows") > 0 }
function LoadSld( sId )
{
	if( !g_supportsPPTHTML ) return
	if( sId ) parent.SldUpdated( sId )
	var st=SlideObj.style
	g_origSz=parseInt( st.fontSize )
	g_origW=st.posWidth
	g_origH=st.posHeight
	g_scaleHyperlinks=document.all.tags("AREA").length > 0
	if( g_scaleInFrame ) document.body.scroll="no"
	_RSW()
}
function MakeSldVis( fTrans )
{
	if( fTrans && g_showAnimation ) SlideObj.filters.revealtrans.Apply()
	SlideObj.style.visibility="visible"
	if( fTrans && g_showAnimation ) SlideObj.filters.revealtrans.Play()
}
function MakeNotesVis()
{
	if( !IsNts() ) return false
	SlideObj.style.display="none"
	var n=GetObj("NotesObj")
	parent.SetHasNts( n ? 1 : 0 )
	if( n ) n.style.display=""
	return true
}
function Redirect( frm, sId )
{
	var h=document.location.hash
	if( h.charAt(0) == '#' ) h=h.substr(1)
	if( window.name == frm || sId == h ) return 0
	window.location.href=GetObj("Main-File").href + "#" + sId
	return 1
}
function HideMenu() { return false }
function _RSW()
{
	if( !g_supportsPPTHTML || IsNts() || !g_scaleInFrame ) return
	var w=document.body.clientWidth, h=document.body.clientHeight
	var f=Math.min( w/g_origW, h/g_origH ), st=SlideObj.style
	st.fontSize=Math.max( 1, g_origSz*f ) + "px"
	st.posWidth=g_origW*f
	st.posHeight=g_origH*f
	st.posLeft=( w-st.posWidth )/2
	st.posTop=( h-st.posHeight )/2
}
function _KPH()
{
	if( IsNts() ) return
	if( event.keyCode != 32 ) return
	if( IsWin("PPTSld") ) parent.PPTSld.DocumentOnClick()
	else parent.GoToNextSld()
}
function DocumentOnClick()
{
	if( IsNts() || parent.HideMenu() ) return
	if( event && event.keyCode == 32 ) parent.GoToNextSld()
	else if( g_allowAdvOnClick && IsWin("PPTSld") && !parent.IsFramesMode() ) parent.GoToNextSld()
}

var g_supportsPPTHTML=SupportsPPTHTML(), g_scaleInFrame=true, gId="", g_scaleHyperlinks=false,
    g_allowAdvOnClick=true, g_showInBrowser=false
var g_showAnimation=g_supportsPPTHTML && SupportsPPTAnimation() && g_showInBrowser

// Frameset
var SCREEN_MODE="Frames", NUM_VIS_SLDS=3, SCRIPT_HREF="script.js"
var gCurSld=1, gPrevSld=1, gNtsOpen=false, gHasNts=false, gOtlOpen=true
function IsFramesMode() { return SCREEN_MODE == "Frames" }
function IsFullScrMode() { return SCREEN_MODE == "FullScreen" }
function SldEntry( href, vis, idx ) { this.mSldHref=this.mNtsHref=href; this.mOrigVis=this.mVis=vis; this.mSldIdx=idx }
var gDocTable=new Array( new SldEntry("slide0001.htm",1,1), new SldEntry("slide0002.htm",1,2), new SldEntry("slide0003.htm",1,3) )
function GetHrefObj( n ) { return gDocTable[n-1] }
function GetSldNum( href )
{
	for( var i=0; i<gDocTable.length; i++ )
		if( gDocTable[i].mSldHref == href ) return i+1
	return 1
}
function GetCurSldNum() { return GetHrefObj(gCurSld).mSldIdx }
function GetNumSlds() { return NUM_VIS_SLDS }
function HasPrevSld() { return gCurSld > 1 }
function HasNextSld() { return gCurSld < gDocTable.length }
function GoToSld( href )
{
	if( PPTSld.event ) PPTSld.event.cancelBubble=true
	GetHrefObj( GetSldNum(href) ).mVis=1
	PPTSld.location.href=href
}
function GoToNextSld() { if( HasNextSld() ) GoToSld( GetHrefObj(gCurSld+1).mSldHref ) }
function GoToPrevSld() { if( HasPrevSld() ) GoToSld( GetHrefObj(gCurSld-1).mSldHref ) }
function SldUpdated( id )
{
	if( id == GetHrefObj(gCurSld).mSldHref ) return
	gPrevSld=gCurSld
	gCurSld=GetSldNum( id )
	UpdNavPane(); UpdOtlPane(); UpdNtsPane()
}
function UpdNavPane() { if( gNavLoaded ) PPTNav.UpdNav() }
function UpdOtlPane() { if( gOtlLoaded ) PPTOtl.UpdOtl() }
function UpdNtsPane() { PPTNts.location.replace( GetHrefObj(gCurSld).mNtsHref ) }
function SetHasNts( f ) { if( gHasNts != f ) { gHasNts=f; UpdNavPane() } }
function ToggleNtsPane()
{
	gNtsOpen=!gNtsOpen
	document.all("PPTVertAdjust").rows=gNtsOpen ? "80%,20%" : "100%,*"
	UpdNtsPane()
}
function ToggleOtlPane()
{
	gOtlOpen=!gOtlOpen
	document.all("PPTHorizAdjust").cols=gOtlOpen ? "25%,*" : "*,100%"
}

// Buttons of the slide bar: an image strip moved behind a window of the button's width
function ImgBtn( oId, bId, w, action )
{
	this.mObjId=oId; this.mBorderId=bId; this.mWidth=w; this.UserAction=action
	this.mIsOn=0; this.mCurState=0
	this.Enabled=_IBEnable; this.SetActive=_IBActive; this.SetInactive=_IBInactive
	this.SetPressed=_IBPressed; this.Perform=_IBPerform
}
function _IBShow( b, lt, rb, state )
{
	SetBorder( GetObj(b.mBorderId), lt, rb )
	var img=GetObj( b.mObjId )
	img.style.posLeft=img.style.posLeft + (b.mCurState-state)*b.mWidth
	img.style.posTop=0
	b.mCurState=state
}
function _IBEnable( on )
{
	GetObj( this.mBorderId ).style.visibility="visible"
	if( on == this.mIsOn ) return
	this.mIsOn=on
	_IBShow( this, gFaceClr, gFaceClr, on ? 1 : 0 )
}
function _IBActive() { if( this.mIsOn ) _IBShow( this, gHiliteClr, gShadowClr, 2 ) }
function _IBInactive() { if( this.mIsOn ) _IBShow( this, gFaceClr, gFaceClr, 1 ) }
function _IBPressed() { if( this.mIsOn ) _IBShow( this, gShadowClr, gHiliteClr, 2 ) }
function _IBPerform() { if( this.mIsOn ) { this.UserAction(); this.SetActive() } }
function TxtBtn( oId, eId, action, state )
{
	this.mObjId=oId; this.m_elementsId=eId; this.UserAction=action; this.GetState=state; this.mIsOn=1
	this.SetEnabled=_TBShow; this.SetActive=_TBShow; this.SetInactive=_TBShow; this.SetPressed=_TBShow
	this.Perform=_TBPerform
}
function _TBShow()
{
	var down=this.GetState()
	SetBorder( GetObj(this.mObjId), down ? gShadowClr : gFaceClr, down ? gHiliteClr : gFaceClr )
	var e=GetObj( this.m_elementsId ).style
	e.pixelLeft=e.pixelTop=down ? 1 : 0
}
function _TBPerform() { this.UserAction(); this.SetEnabled() }
function SetBorder( o, lt, rb )
{
	var s=o.style
	s.borderStyle="solid"; s.borderWidth=1
	s.borderLeftColor=s.borderTopColor=lt
	s.borderRightColor=s.borderBottomColor=rb
}
function GetBtnObj() { return gBtnArr[ window.event.srcElement.id ] }
function BtnOnOver() { var b=GetBtnObj(); if( b ) b.SetActive() }
function BtnOnOut() { var b=GetBtnObj(); if( b ) b.SetInactive() }
function BtnOnDown() { var b=GetBtnObj(); if( b ) b.SetPressed() }
function BtnOnUp() { var b=GetBtnObj(); if( b ) b.Perform(); else Upd() }
function GetNtsState() { return parent.gNtsOpen }
function GetOtlState() { return parent.gOtlOpen }
var gHiliteClr="THREEDHIGHLIGHT", gShadowClr="THREEDSHADOW", gFaceClr="THREEDFACE"
var gBtnArr=new Array()
gBtnArr["nb_otl"]=new TxtBtn( "nb_otl", "nb_otlElem", parent.ToggleOtlPane, GetOtlState )
gBtnArr["nb_nts"]=new TxtBtn( "nb_nts", "nb_ntsElem", parent.ToggleNtsPane, GetNtsState )
gBtnArr["nb_prev"]=new ImgBtn( "nb_prev", "nb_prevBorder", 30, parent.GoToPrevSld )
gBtnArr["nb_next"]=new ImgBtn( "nb_next", "nb_nextBorder", 30, parent.GoToNextSld )
