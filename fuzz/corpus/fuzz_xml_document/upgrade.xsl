<?xml version="1.0" encoding="utf-8"?>
<!-- Turns a version-5 slide into the version-6 form; "version" names the result's format. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
    <xsl:output method="xml" encoding="utf-8"/>
    <xsl:param name="version" select="'0'"/>

    <xsl:template match="@*|node()">
        <xsl:copy>
            <xsl:apply-templates select="@*|node()"/>
        </xsl:copy>
    </xsl:template>

    <xsl:template match="/TSSlide">
        <TSDisplaySlide formatVersion="{$version}">
            <xsl:apply-templates select="@*|node()"/>
        </TSDisplaySlide>
    </xsl:template>

    <xsl:template match="TSSlide/@enabled">
        <xsl:attribute name="enabled">
            <xsl:choose>
                <xsl:when test=". = 'YES'">true</xsl:when>
                <xsl:otherwise>false</xsl:otherwise>
            </xsl:choose>
        </xsl:attribute>
    </xsl:template>

    <xsl:template match="TSRect3D[@x]">
        <TSRect3D tsXMLIvarName="{@tsXMLIvarName}">
            <xsl:value-of select="concat('{', @x, ' ', @y, ' ', @z, ' ', @width, ' ', @height, '}')"/>
        </TSRect3D>
    </xsl:template>

    <xsl:template match="@alpha">
        <xsl:attribute name="opacity"><xsl:value-of select="format-number(., '0.000000')"/></xsl:attribute>
    </xsl:template>
</xsl:stylesheet>
