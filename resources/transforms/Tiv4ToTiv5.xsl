<?xml version="1.0" encoding="utf-8"?>
<!--
  Version 4 to version 5 of the document XML.

  Version 4 stored the document size as one root attribute,
  documentSize="<width> x <height>"; version 5 has the attributes width and
  height (an existing width or height attribute wins). Version 4 slides named
  their group in the attribute groupName; version 5 calls it label (an
  existing label wins). Everything else, the stored versionNumber included,
  is copied unchanged.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="utf-8" indent="no"/>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="/*[@documentSize]">
    <xsl:copy>
      <xsl:apply-templates select="@*[local-name() != 'documentSize']"/>
      <xsl:if test="not(@width)">
        <xsl:attribute name="width">
          <xsl:value-of select="normalize-space(substring-before(@documentSize, 'x'))"/>
        </xsl:attribute>
      </xsl:if>
      <xsl:if test="not(@height)">
        <xsl:attribute name="height">
          <xsl:value-of select="normalize-space(substring-after(@documentSize, 'x'))"/>
        </xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="TSDisplaySlide/@groupName">
    <xsl:if test="not(../@label)">
      <xsl:attribute name="label"><xsl:value-of select="."/></xsl:attribute>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
