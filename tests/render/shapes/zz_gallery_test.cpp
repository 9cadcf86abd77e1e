#include <fstream>
#include "support/stage_probe.h"
namespace lirra::build { TEST(Gallery, Write) {
 Movie m({.width=640,.height=400});
 Font f=Font::Installed("DejaVu Sans"); Id fi=m.Define(f);
 m.Place(1,m.Define(StaticText().Add(fi,f,u"Static text, 24 px",{.size=24,.color=0x203080,.x=10,.y=30}).Add(fi,f,u"small glyphs gjq",{.size=11,.x=10,.y=50})));
 m.Place(2,m.Define(StaticText().Add(fi,f,u"Clip",{.size=100,.x=250,.y=90})),{.clipDepth=3});
 Gradient g{.matrix=GradientBox({250,0,450,100}),.stops={{0,0xFF0000},{128,0x00C000},{255,0x0000FF}}};
 m.Place(3,m.Define(Shape::Rectangle({240,0,500,120},g)));
 int d=4;
 for(int i=0;i<3;i++) m.Place(d++,m.Define(Shape().WithStroke({.width=14,.fill=Color(0x804000,160),.startCap=Stroke::Cap(i),.endCap=Stroke::Cap(i),.join=Stroke::Join(i)}).MoveTo(0,50).LineTo(25,0).LineTo(50,50).CurveTo(70,70,70,20)),{.matrix=At(20+i*100,130)});
 Id mo=m.Define(Morph(Shape().With(0xFF8000).WithStroke({.width=1}).MoveTo(0,0).LineTo(60,0).LineTo(60,60).LineTo(0,60).LineTo(0,0),Shape().With(0x0080FF).WithStroke({.width=6}).MoveTo(0,0).CurveTo(30,30,60,0).CurveTo(30,30,60,60).CurveTo(30,30,0,60).CurveTo(30,30,0,0)));
 for(int i=0;i<4;i++) m.Place(d++,mo,{.matrix=At(330+i*75,130),.ratio=i*21845});
 Id b=m.Define(Bitmap::FromColors(2,2,{0xFF0000,0x00FF00,0x0000FF,0xFFFF00}));
 for(int i=0;i<4;i++) m.Place(d++,m.Define(Shape().With(BitmapFill{.bitmap=b,.matrix=Scaled(12,12,-12,-12),.repeats=bool(i&1),.smooth=bool(i&2)}).AddCircle(0,0,35)),{.matrix=Rotated(20,50+i*80,250)});
 Id p=m.Define(Sprite().Place(1,m.Define(Shape().With(Gradient{.matrix=GradientBox({0,0,40,40}),.stops={{0,0xFFFFFF},{255,0x008080}}}).WithStroke({.width=2}).MoveTo(12,0).LineTo(28,0).CurveTo(40,0,40,12).LineTo(40,28).CurveTo(40,40,28,40).LineTo(12,40).CurveTo(0,40,0,28).LineTo(0,12).CurveTo(0,0,12,0))));
 m.ScaleGrid(p,{12,12,28,28}); m.Place(d++,p,{.matrix=At(350,230)});m.Place(d++,p,{.matrix=Scaled(5,2,410,215)});
 m.Place(d++,m.Define(Shape::Rectangle({0,340,640,370},0x4080C0)));
 Id c=m.Define(Sprite().Place(1,m.Define(Shape().With(0xE06020).AddCircle(0,0,18))).Place(2,m.Define(Shape().With(0x60E060).AddCircle(0,12,12))));
 for(int i=1;i<=14;i++) m.Place(d++,c,{.matrix=At(i*43,335),.blendMode=i});
 auto by=m.Build(); std::ofstream("/tmp/render-g.lrm").write((char*)by.data(),by.size());
}}
